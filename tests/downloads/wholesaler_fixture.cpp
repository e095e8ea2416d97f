/*
 * Builds fixed-column lines of the wholesaler's article, EAN, price and offer files through
 * records::write, and seeds the main database with the rows those files are tested against. Each
 * line builder pairs a Layout of fields, each with a 1-based start column and a width, with the
 * values to write. The fixture functions join such lines through listFile, with a header line
 * first for the articles. promotionSnapshot reads back the tables an offer import changes, so a
 * test can compare them before and after a run.
 */
#include "downloads/wholesaler_fixture.h"

#include <gtest/gtest.h>

#include "common/records.h"
#include "downloads/pricelist_fixture.h"

namespace testing_go {
namespace {

// Start columns are 1-based: in the article layout codart covers 1 to 9 and desart 10 to 44, while
// column 45 belongs to no field.
records::Field f(const char* name, int start, int width) { return {name, start, width}; }

}  // namespace

QByteArray articleLine(const QString& code, const QString& desart, const QString& ean,
                       const QString& iva, const QString& imbart) {
    // Built once. ean spans columns 46 to 58, ivart 66 to 67 and imbart 93 to 95; desgru, note and
    // datafine get the same values on every line.
    static const records::Layout layout{
        f("codart", 1, 9),  f("desart", 10, 35),  f("ean", 46, 13),   f("ivart", 66, 2),
        f("imbart", 93, 3), f("desgru", 117, 20), f("note", 154, 10), f("datafine", 164, 10)};
    return records::write(layout, {{"codart", code},
                                   {"desart", desart},
                                   {"ean", ean},
                                   {"ivart", iva},
                                   {"imbart", imbart},
                                   {"desgru", "ALIMENTARI"},
                                   {"note", "01/03/2021"},
                                   {"datafine", "31/03/2021"}});
}

QByteArray eanLine(const QString& code, const QString& ean) {
    // codart takes columns 1 to 9 and ean 12 to 24, with columns 10 and 11 outside both fields.
    return records::write({f("codart", 1, 9), f("ean", 12, 13)}, {{"codart", code}, {"ean", ean}});
}

QByteArray priceLine(const QString& code, const QString& price, const QString& retail) {
    // x is a fixed description in columns 10 to 36, so price takes 37 to 43 and retail 44 to 56.
    return records::write(
        {f("codart", 1, 9), f("x", 10, 27), f("price", 37, 7), f("retail", 44, 13)},
        {{"codart", code}, {"x", "DESCRIZIONE"}, {"price", price}, {"retail", retail}});
}

QByteArray offerLine(const QString& numero, const QString& sellInFrom, const QString& sellInTo,
                     const QString& sellOutFrom, const QString& sellOutTo, const QString& code,
                     const QString& cost, const QString& price) {
    // Contiguous fields from column 1 to 80: kind V, a fixed 000001, then numero in 8 to 13, the
    // four dates, code in 46 to 54, cost in 55 to 67 and price in 68 to 80.
    static const records::Layout layout{f("kind", 1, 1),   f("x", 2, 6),     f("numero", 8, 6),
                                        f("in1", 14, 8),   f("in2", 22, 8),  f("out1", 30, 8),
                                        f("out2", 38, 8),  f("code", 46, 9), f("cost", 55, 13),
                                        f("price", 68, 13)};
    return records::write(layout, {{"kind", "V"},
                                   {"x", "000001"},
                                   {"numero", numero},
                                   {"in1", sellInFrom},
                                   {"in2", sellInTo},
                                   {"out1", sellOutFrom},
                                   {"out2", sellOutTo},
                                   {"code", code},
                                   {"cost", cost},
                                   {"price", price}});
}

// Every article is stored with tipges M and fl3art Si; the trailing comments give the role each
// one plays against the day's files.
void seedWholesalerArticles(const platform::Database& db) {
    const char* article =
        "INSERT INTO articolo (codart, desart, przart, przpub, przoff, tipoff, ea1art, tipges, "
        "fl3art) VALUES (?, ?, ?, ?, ?, ?, ?, 'M', 'Si')";
    const QList<QVariantList> articles{
        {12345, "BISCOTTI", 4.5, 5.0, 3.9, "L", "8000000012345"},  // re-priced
        {200, "ACQUA", 1.99, 2.5, 0, "L", "8000000000200"},        // same price
        {300, "OLIO", 2.0, 0, 0, "", "8000000000300"},             // not in the price file
        {500, "SALE", 0.0, 0, 0, "", "8000000000500"},             // price 0, stays 0
        {600, "VECCHIO", 1.0, 0, 0, "", "8000000000600"},          // dropped
    };
    // An ASSERT in a void helper returns from the helper only; the calling test goes on unless it
    // checks for fatal failures.
    for (const QVariantList& a : articles) ASSERT_TRUE(db.exec(article, a));
    // Only BISCOTTI and VECCHIO get codean rows, each with an empty statoe.
    for (const QVariantList& e :
         QList<QVariantList>{{"8000000012345", 12345}, {"8000000000600", 600}})
        ASSERT_TRUE(db.exec("INSERT INTO codean (eanare, codare, statoe) VALUES (?, ?, '')", e));
    // A variazioni row that is already present before the run, for code 999, which no seeded
    // article holds.
    ASSERT_TRUE(
        db.exec("INSERT INTO variazioni (codart, przart, przvec, perc) VALUES (999, 2, 1, 100)"));
    ASSERT_TRUE(db.exec("DELETE FROM listini"));  // the lists a new database comes with
    ASSERT_TRUE(db.exec("INSERT INTO listini (codlis, dsclistino) VALUES ('01', 'LISTINO')"));
}

// Six lines after a header. 12345 is zero-padded. 200 is blank-padded with an 11-character EAN.
// 300 has a letter in its EAN and VAT 10. 400 has no EAN, VAT " 4" and pack " 12". Then come 500
// and the lettered code 20X. Code 600, which was seeded, is absent.
QByteArray fixtureArticles() {
    return listFile({
        "ARTICOLI GROSSISTA",
        articleLine("000012345", "BISCOTTI FROLLINI", "8000000012345"),
        articleLine("200      ", "ACQUA NATURALE", "     80012345"),
        articleLine("300", "OLIO EXTRAVERGINE", "80000000A0300", "10"),
        articleLine("400", "TONNO", "", " 4", " 12"),
        articleLine("500", "SALE FINO", "8000000000500"),
        articleLine("20X", "CODICE ERRATO", "8000000009999"),
    });
}

QByteArray fixtureEans() {
    return listFile({
        eanLine("000000400", " 8001234567"),  // new: ten digits after a blank
        eanLine("12345", "8000000012345"),    // known already
        eanLine("200", "0000080012345"),      // the A file's padded EAN: known
        eanLine("777", "8000000000777"),      // a code without an article: added all the same
        eanLine("4X0", "8000000000400"),      // letters in the code: skipped
        eanLine("500", "ABC"),                // no number: as it stands
    });
}

// 400 appears with unpadded values, 200 with a blank retail price and 500 with all zeros; 300 and
// 3X0 carry a bad price and a bad code.
QByteArray fixturePrices() {
    return listFile({
        priceLine("000012345", "0000125", "0000000000199"),
        priceLine("200", "199", "             "), priceLine("400", "125", "199"),
        priceLine("500", "0000000", "0000000000000"),
        priceLine("888", "500", "600"),  // no such article
        priceLine("300", "ABC", "100"),  // no price: skipped
        priceLine("3X0", "100", "100"),  // letters in the code
    });
}

// Promotion 7 has dates and a line with sel 3; promotion 8 has null dates and a line with a null
// sel. Both belong to user 1.
void seedPromotions(const platform::Database& db) {
    ASSERT_TRUE(db.exec(
        "INSERT INTO locte (Anno, Numero, Data1, Data2, dsccliente, codutente) VALUES "
        "(2020, 7, '2020-01-01', '2020-01-31', 'VECCHIA', 1), (2020, 8, NULL, NULL, 'G', 1)"));
    ASSERT_TRUE(db.exec(
        "INSERT INTO locmo (bannoc, bnumer, bns, articoli, eanrig, descrizione, sel) VALUES "
        "(2020, 7, 1, '000000100', '8000000000100', 'VECCHIO', 3), "
        "(2020, 8, 1, '000000101', '8000000000101', 'VECCHIO BIS', NULL)"));
}

// Each row starts with its table name, so locte and locmo rows stay apart in one list. Ordering by
// rowid and codart makes two snapshots comparable line by line.
QStringList promotionSnapshot(const platform::Database& db) {
    return rows(db, "SELECT 'locte', * FROM locte ORDER BY rowid") +
           rows(db, "SELECT 'locmo', * FROM locmo ORDER BY rowid") +
           rows(db, "SELECT codart, przoff, tipoff FROM articolo ORDER BY codart");
}

}  // namespace testing_go
