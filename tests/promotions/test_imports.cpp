// The two promotion-file imports: what their readers take from the columns and what they write.
#include <gtest/gtest.h>

#include "common/records.h"
#include "common/schema.h"
#include "promotions/fixedimport.h"
#include "promotions/gridimport.h"
#include "promotions/import_lines.h"
#include "promotions/importfields.h"
#include "promotions/promotions_fixture.h"

using namespace promotions_test;
using promotions::FixedCase;

namespace {

// Adds to the PromotionsTest data three EAN codes, for articles 201, 203 and 202, and
// supplier-list rows for 201 and 204. This gives the imports each lookup case: an EAN with a list
// row (201), an EAN without one (202, 203), and a supplier code with no EAN (204).
class Imports : public PromotionsTest {
protected:
    void SetUp() override {
        PromotionsTest::SetUp();
        // Article 202 and article 203 get an EAN but no listi01 row, so their lines must fall back
        // to the file's own values.
        articles_test::addEan(*db, "8001234567897", 201);
        articles_test::addEan(*db, "8009876543210", 203);
        articles_test::addEan(*db, "8000000000024", 202);
        //        codart codafo    Desart           Umart ivart cofart cobart cosmp przpub
        supplier(201, "F00201", "OLIO DAL LISTINO", "CT", "4", 1.5, 2.5, 1.6, 11);
        // Article 204 has an empty unit and no EAN. The fixed import reaches it only through its
        // supplier code F00001.
        supplier(204, "F00001", "PASTA DAL LISTINO", "", "10", 8, 2.5, 3, 11);
    }
    // Inserts one listi01 row. Every row gets the same 30-character group name and the same
    // supplier name, so the tests can see the group cut to 20 characters and the supplier padded
    // to 45.
    void supplier(int codart, const char* codafo, const char* desart, const char* umart,
                  const char* ivart, double cofart, double cobart, double cosmp, double przpub) {
        ASSERT_TRUE(db->exec(
            "INSERT INTO listi01 (codart, codafo, Desart, desgru, desfor, Umart, ivart, cofart, "
            "cobart, cosmp, przpub) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
            {codart, codafo, desart, "GRUPPO MOLTO LUNGO DEL LISTINO", "FORNITORE SPA", umart,
             ivart, cofart, cobart, cosmp, przpub}));
    }
    // Reads the stored line numbered bns of the given promotion through the fixture's line().
    promotions::Line only(const promotions::PromotionKey& key, int bns) { return line(key, bns); }
};

// ---- grid file --------------------------------------------------------------------------------

TEST_F(Imports, GridLinesBecomePromotionsOfKindG) {
    // Each grid() call builds one line, with only the named columns set. Lines that leave numero
    // and anno unset belong to promotion 12 of 2026, as the header checks below show. The numbered
    // comments give each line's position, and that position is what skipped reports.
    const QByteArray file = records::joinLines({
        // 1: EAN unknown: the file's description, unit and VAT; the worked example of the margin
        import_lines::grid({.ean = "8000000000017", .desc = "DESCRIZIONE DAL FILE"}),
        // 2: a lower-case kind, 3: a line that ends before the kind
        import_lines::grid({.kind = "g"}),
        import_lines::grid({}).left(130),
        // 4: EAN known, article in the list: its description, unit and VAT; the file's pack
        import_lines::grid({.ean = "8001234567897", .pack = "  12"}),
        // 5: another promotion, dates as yyyymmdd; the article has no list row; no public price
        import_lines::grid({.numero = "00013",
                            .data = "20260402",
                            .ean = "8000000000024",
                            .desc = "SENZA LISTINO",
                            .d1 = "20260401",
                            .d2 = "31/13/26",
                            .przpub = "000000000"}),
        // 6: promotion 12 again, apart from its other lines
        import_lines::grid({.ean = "8009876543210"}),
        // 7, 8: a year and a price that are not numbers
        import_lines::grid({.anno = "20X6"}),
        import_lines::grid({.przpro = "0001 2A45"}),
        // 9: the key of the wholesaler's promotion 7 still in the table
        import_lines::grid({.numero = "    7"}),
    });
    const promotions::GridFile grid = promotions::readGridFile(file);
    EXPECT_EQ(grid.skipped, QList<int>({7, 8}));
    ASSERT_EQ(grid.lines.size(), 5);

    const promotions::GridImport r = promotions::importGrid(*db, grid);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.lines, 5);
    EXPECT_EQ(r.headers, 3);

    // headers: the old "G" one (8) gone, the wholesaler's 7 replaced, not doubled
    const auto hs = promotions::headers(*db);
    ASSERT_EQ(hs.size(), 3);
    EXPECT_EQ(count("SELECT count(*) FROM locte WHERE anno = 2026 AND numero = 7"), 1);
    for (const promotions::Header& h : hs) EXPECT_EQ(h.tipo, "G");
    const auto h12 = promotions::findHeader(*db, {2026, 12});
    ASSERT_TRUE(h12);
    EXPECT_EQ(h12->data1, QDate(2026, 3, 1));
    EXPECT_EQ(h12->data2, QDate(2026, 3, 15));
    EXPECT_EQ(h12->dataor, QDate(2026, 3, 1));
    // The client name keeps its trailing blank as it stands in the file.
    EXPECT_EQ(h12->dsccliente, "SOC.COOP.RUPA ");
    EXPECT_EQ(h12->cliente, 1);
    const auto h13 = promotions::findHeader(*db, {2026, 13});
    ASSERT_TRUE(h13);
    // The yyyymmdd start date is read, the end date's month 13 leaves data2 null, and dataor comes
    // from the line's own data column.
    EXPECT_EQ(h13->data1, QDate(2026, 4, 1));
    EXPECT_FALSE(h13->data2.isValid());  // no 13th month
    EXPECT_EQ(h13->dataor, QDate(2026, 4, 2));

    // lines: only this file's, numbered per promotion
    EXPECT_EQ(count("SELECT count(*) FROM locmo"), 5);
    const promotions::Line unknown = only({2026, 12}, 1);
    // An EAN with no match stores article "0". The line keeps the file's description padded to 35,
    // its unit, its VAT and pack 6, and has no supplier fields.
    EXPECT_EQ(unknown.articoli, "0");
    EXPECT_EQ(unknown.descrizione, QString("DESCRIZIONE DAL FILE").leftJustified(35, ' '));
    EXPECT_EQ(unknown.unitam, "PZ");
    EXPECT_EQ(unknown.iva, "10");
    EXPECT_EQ(unknown.imballo, 6);
    EXPECT_FALSE(unknown.costof || unknown.cosmp || unknown.codafo || unknown.desfor ||
                 unknown.desgru);
    EXPECT_DOUBLE_EQ(*unknown.przpro, 12.345);
    EXPECT_DOUBLE_EQ(*unknown.przpub, 20);
    // Margin example: public price 20, promotion price 12.345, VAT 10. Then 12.345 × 1.10 =
    // 13.5795, and (20 − 13.5795) / 20 × 100 = 32.1025.
    EXPECT_NEAR(*unknown.marg, 32.1025, 1e-9);
    EXPECT_EQ(unknown.bdator, QDate(2026, 3, 1));
    EXPECT_EQ(unknown.taglia, ".");
    EXPECT_EQ(unknown.bflag2, " ");
    EXPECT_FALSE(unknown.ric || unknown.sel || unknown.prezzo || unknown.bflag1);

    const promotions::Line listed = only({2026, 12}, 2);
    // Article 201 takes its description, unit and VAT from its list row, with the VAT padded to "4
    // ". The pack comes from the file's "  12", and the group is cut to 20 characters.
    EXPECT_EQ(listed.articoli, "201");
    EXPECT_EQ(listed.descrizione, QString("OLIO DAL LISTINO").leftJustified(35, ' '));
    EXPECT_EQ(listed.unitam, "CT");
    EXPECT_EQ(listed.iva, "4 ");
    EXPECT_EQ(listed.imballo, 12);
    EXPECT_EQ(listed.costof, 1.5);
    EXPECT_EQ(listed.cosmp, 1.6);
    EXPECT_EQ(listed.codafo, "F00201");
    EXPECT_EQ(listed.desfor, "FORNITORE SPA");
    EXPECT_EQ(listed.desgru, "GRUPPO MOLTO LUNGO D");
    // the margin on the list's VAT: 12.345 + 4% against 20
    EXPECT_NEAR(*listed.marg, (20 - 12.345 * 1.04) / 20 * 100, 1e-9);

    // known EAN without a list row: the file's values, nothing of the line before
    const promotions::Line unlisted = only({2026, 13}, 1);
    EXPECT_EQ(unlisted.articoli, "202");
    EXPECT_EQ(unlisted.descrizione, QString("SENZA LISTINO").leftJustified(35, ' '));
    EXPECT_EQ(unlisted.unitam, "PZ");
    EXPECT_FALSE(unlisted.costof || unlisted.codafo || unlisted.desgru);
    EXPECT_FALSE(unlisted.marg);  // no public price

    EXPECT_EQ(only({2026, 12}, 3).articoli, "203");
    // The wholesaler's promotion 7 starts again at bns 1. With the locmo total of 5, this shows
    // that none of the earlier lines survived the import.
    EXPECT_EQ(only({2026, 7}, 1).bns, 1);
    EXPECT_EQ(r.lastBns, 1);
}

TEST_F(Imports, GridDates) {
    // gridDate accepts dd/mm/yy with "/", "-" or "." as the separator, and also yyyymmdd. A
    // two-digit year gives 2026 for 26 and 1999 for 99. The forms ddmmyyyy and unpadded d/m/yyyy,
    // an impossible day, and blanks all give a null date.
    const std::pair<const char*, QDate> cases[] = {
        {"01/03/26", QDate(2026, 3, 1)}, {"01-03-26", QDate(2026, 3, 1)},
        {"01.03.99", QDate(1999, 3, 1)}, {"20260301", QDate(2026, 3, 1)},
        {"01032026", QDate()},           {"30/02/26", QDate()},
        {"        ", QDate()},           {"1/3/2026", QDate()},
    };
    for (const auto& [text, date] : cases) EXPECT_EQ(promotions::gridDate(text), date) << text;
}

// The file's only line has kind "P", followed by an empty line, so it yields no lines and no
// skipped positions. Importing it still clears every line and the grid headers.
TEST_F(Imports, GridFileWithoutLinesOfKindGEmptiesLinesAndGridHeaders) {
    const promotions::GridFile grid = promotions::readGridFile(
        records::joinLines({import_lines::grid({.kind = "P"}), QByteArray()}));
    EXPECT_TRUE(grid.lines.isEmpty() && grid.skipped.isEmpty());
    ASSERT_TRUE(promotions::importGrid(*db, grid).ok);
    EXPECT_EQ(count("SELECT count(*) FROM locmo"), 0);
    // the wholesaler's header stays, without lines
    EXPECT_EQ(count("SELECT count(*) FROM locte"), 1);
    EXPECT_TRUE(promotions::findHeader(*db, kDated));
}

// ---- fixed-position file -------------------------------------------------------------------

class FixedImport : public Imports {
protected:
    // Creates a second database, articoli_fornitore.db, under the test root's omba folder, with
    // the promotion article tables. It holds one article, F00002, which listi01 lacks. Case B2
    // below finds it there.
    void SetUp() override {
        Imports::SetUp();
        const QString file = root() + "/omba/articoli_fornitore.db";
        QString err;
        auto a = platform::Database::open(file, platform::Database::Mode::CreateIfMissing, &err);
        ASSERT_TRUE(a) << err.toStdString();
        ASSERT_TRUE(schema::create(*a, schema::promotionArticlesTables(), &err));
        ASSERT_TRUE(
            a->exec("INSERT INTO articolo (codart, Desart, desgru, desfor, umart) VALUES "
                    "('F00002', 'ARTICOLO DEL SECONDO DB', 'GRUPPO SECONDO DB', "
                    "'FORNITORE SECONDO', '')"));
        articles = a;
    }
    // Reads the lines as a fixed-position file and imports them with the given year, the text
    // OFFERTE PROMOZIONALI and the date 10/03/2026. Each progress value the import reports is
    // appended to progress when a vector is given. Year 0 leaves the year to the import, which
    // chooses 2026 in the test below.
    promotions::FixedImport run(const QList<QByteArray>& lines, qint32 anno = 0,
                                QVector<int>* progress = nullptr) {
        const promotions::FixedFile f = promotions::readFixedFile(records::joinLines(lines));
        return promotions::importFixed(
            *db, *articles, f, {anno, "OFFERTE PROMOZIONALI", QDate(2026, 3, 10)}, [&](int v) {
                if (progress) *progress << v;
            });
    }
    // Held in an optional because the database is only opened in SetUp.
    std::optional<platform::Database> articles;
};

// Found by fuzzing: "9e9" in the department column was converted past 32 bits.
TEST(FixedFile, DepartmentReadAsItsLeadingNumberWithin32Bits) {
    // The department is read as its leading number. The exponent is accepted ("1e5" gives 100000),
    // a value past 32 bits ("9e9") gives 0, a minus sign is kept, and blanks give 0.
    const std::pair<QByteArray, qint32> cases[] = {{"012", 12}, {"7x ", 7},  {"1e5", 100000},
                                                   {"9e9", 0},  {"-9e", -9}, {"   ", 0}};
    for (const auto& [codrep, expected] : cases) {
        SCOPED_TRACE(codrep.constData());
        const auto f = promotions::readFixedFile(import_lines::fixed({.codrep = codrep}));
        ASSERT_EQ(f.lines.size(), 1);
        EXPECT_EQ(f.lines[0].codrep, expected);
    }
}

TEST_F(FixedImport, EachCaseOfTheLookups) {
    using import_lines::fixed;
    // Six lines are kept, one per lookup case in file order. A: blank EAN. B1: supplier code
    // F00001 found in listi01, with a short EAN. B2: F00002 found only in the second database. B3:
    // F00003 found nowhere. C1: the EAN of 201, which has a list row. C2: the EAN of 203, which
    // has none.
    const promotions::FixedImport r = run({
        fixed({.kind = "O", .ean = "             ", .desc = QByteArray(40, 'D')}),
        fixed({.kind = "N", .codafo = "F00001", .ean = "  80012344   "}),
        fixed({.kind = "H", .codafo = "F00002", .ean = "8000000000001"}),
        fixed({.codafo = "F00003", .ean = "8000000000002"}),
        fixed({.kind = "o", .ean = "8001234567897"}),  // lower case: not a line
        fixed({.ean = "8001234567897"}).left(148),     // ends before the kind
        fixed({.ean = "8001234567897"}),
        fixed({.ean = "8009876543210", .um = "PZ"}),
    });
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    using C = FixedCase;
    EXPECT_EQ(r.cases, QVector<C>({C::A, C::B1, C::B2, C::B3, C::C1, C::C2}));
    EXPECT_EQ(r.anno, 2026);  // no order open: this year

    // one header of kind "P", every earlier promotion gone
    const auto hs = promotions::headers(*db);
    ASSERT_EQ(hs.size(), 1);
    EXPECT_EQ(hs[0].key(), (promotions::PromotionKey{2026, 1}));
    EXPECT_EQ(hs[0].tipo, "P");
    // data1 and data2 come from the file's first line. dataor and the client text come from the
    // request, and no client code is set.
    EXPECT_EQ(hs[0].data1, QDate(2025, 3, 1));
    EXPECT_EQ(hs[0].data2, QDate(2025, 3, 15));
    EXPECT_EQ(hs[0].dataor, QDate(2026, 3, 10));
    EXPECT_EQ(hs[0].dsccliente, "OFFERTE PROMOZIONALI");
    EXPECT_FALSE(hs[0].cliente);
    EXPECT_EQ(count("SELECT count(*) FROM locmo"), 6);

    const promotions::PromotionKey key{2026, 1};
    const promotions::Line a = line(key, 1);
    // A blank EAN is stored as thirteen zeros, and the 40-character description is cut to 35.
    EXPECT_EQ(a.eanrig, "0000000000000");
    EXPECT_EQ(a.articoli, "0");
    EXPECT_EQ(a.descrizione, QString(35, 'D'));
    EXPECT_EQ(a.przpub, 0);
    EXPECT_EQ(a.dsccolore, "");
    EXPECT_FALSE(a.cosmp || a.desgru || a.desfor);
    // With no public price, ric is stored as 25.
    EXPECT_EQ(a.ric, 25);
    // the worked offer example: 12.50 at VAT 10 against a cost of 8
    EXPECT_EQ(a.prezzo, 12.5);
    EXPECT_EQ(a.przpro, 12.5);
    EXPECT_EQ(a.costof, 8);
    // Offer example: 12.50 / 1.10 = 11.3636 net, and (11.3636 − 8) / 11.3636 × 100 = 29.6.
    EXPECT_EQ(a.marg, 29.6);
    EXPECT_EQ(a.bdator, QDate(2026, 3, 10));
    EXPECT_EQ(a.taglia, "OFFERTE PROMOZIONALI");
    EXPECT_EQ(a.codrep, 12);
    EXPECT_EQ(a.imballo, 6);
    EXPECT_EQ(a.bflag1, 0);
    EXPECT_EQ(a.bflag2, ".");

    const promotions::Line b1 = line(key, 2);
    // The 8-digit EAN is trimmed and zero-padded on the left to 13 digits. Lines found by supplier
    // code are marked "* NUOVO EAN *".
    EXPECT_EQ(b1.eanrig, "0000080012344");
    EXPECT_EQ(b1.dsccolore, "* NUOVO EAN *");
    EXPECT_EQ(b1.articoli, "204");
    EXPECT_EQ(b1.descrizione.trimmed(), "PASTA DAL LISTINO");
    EXPECT_EQ(b1.unitam, "CT");  // the list has no unit: the file's
    EXPECT_EQ(b1.desgru, "GRUPPO MOLTO LUNGO D");
    EXPECT_EQ(b1.desfor, QString("FORNITORE SPA").leftJustified(45, ' '));
    // cosmp is 2.5, the value in the list row's cobart column. The public price of 11 also comes
    // from the list.
    EXPECT_EQ(b1.cosmp, 2.5);
    EXPECT_EQ(b1.przpub, 11);
    EXPECT_NEAR(*b1.ric, 20, 1e-9);  // 11 with VAT 10 is 10 net, against a cost of 8
    EXPECT_EQ(b1.codafo, "F00001");

    const promotions::Line b2 = line(key, 3);
    EXPECT_EQ(b2.dsccolore, "* NUOVO EAN *");
    // B2 takes its description and group from the second database but gets no article code, costs
    // or public price, so ric falls back to 25.
    EXPECT_EQ(b2.articoli, "0");
    EXPECT_EQ(b2.descrizione.trimmed(), "ARTICOLO DEL SECONDO DB");
    EXPECT_EQ(b2.desgru, "GRUPPO SECONDO DB");
    EXPECT_EQ(b2.cosmp, 0);
    EXPECT_EQ(b2.przpub, 0);
    EXPECT_EQ(b2.ric, 25);

    const promotions::Line b3 = line(key, 4);
    // B3 is found nowhere, so it keeps the file's description and has no group or supplier name.
    EXPECT_EQ(b3.descrizione.trimmed(), "DESCRIZIONE DAL FILE");
    EXPECT_EQ(b3.cosmp, 0);
    EXPECT_EQ(b3.ric, 25);
    EXPECT_FALSE(b3.desgru || b3.desfor);

    const promotions::Line c1 = line(key, 5);
    // Found by EAN, C1 gets article 201 and no new-EAN mark.
    EXPECT_EQ(c1.articoli, "201");
    EXPECT_EQ(c1.dsccolore, "");
    EXPECT_EQ(c1.descrizione.trimmed(), "OLIO DAL LISTINO");
    // 11 with VAT 4 against a cost of 1.5
    EXPECT_NEAR(*c1.ric, (11 / 1.04 - 1.5) / (11 / 1.04) * 100, 1e-9);

    const promotions::Line c2 = line(key, 6);
    // C2 is article 203 with no list row: it gets the file's unit, no list fields, and ric 25.
    EXPECT_EQ(c2.articoli, "203");
    EXPECT_EQ(c2.unitam, "PZ");
    EXPECT_FALSE(c2.cosmp || c2.desgru || c2.desfor);
    EXPECT_EQ(c2.przpub, 0);
    EXPECT_EQ(c2.ric, 25);
}

TEST_F(FixedImport, SellingMarginOfZeroIsStoredAs25) {
    // Article 205 costs 10 against a public price of 11 at VAT 10. Since 11 / 1.10 = 10 net, the
    // margin is 0, which is stored as 25. Article 206 has no public price and also gets 25.
    // Passing year 2023 gives key 2023/1.
    supplier(205, "F00005", "COSTA QUANTO VALE", "PZ", "10", 10, 1, 1, 11);
    supplier(206, "F00006", "SENZA PREZZO", "PZ", "10", 1, 1, 1, 0);
    const promotions::FixedImport r =
        run({import_lines::fixed({.codafo = "F00005", .ean = "8000000000051"}),
             import_lines::fixed({.codafo = "F00006", .ean = "8000000000052"})},
            2023);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(line({2023, 1}, 1).ric, 25);
    EXPECT_EQ(line({2023, 1}, 2).ric, 25);
}

TEST_F(FixedImport, ProgressStepsAndAnEmptyFile) {
    QVector<int> progress;
    // Three lines, the first with data1 "999999", which is not a date. Progress reports 6667 and
    // 13334, then 0.
    const auto r = run({import_lines::fixed({.data1 = "999999"}), import_lines::fixed({}),
                        import_lines::fixed({})},
                       0, &progress);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(progress, QVector<int>({6667, 13334, 0}));
    EXPECT_FALSE(promotions::headers(*db)[0].data1.isValid());  // the first line's date is none

    // progressStep results for these line counts: 0 gives 0, 3 gives 6667, 4 gives 5000, 8000
    // gives 2, and 40000 gives 0.
    const std::pair<int, int> steps[] = {{0, 0}, {3, 6667}, {4, 5000}, {8000, 2}, {40000, 0}};
    for (const auto& [lines, step] : steps) EXPECT_EQ(promotions::progressStep(lines), step);

    progress.clear();
    // An empty file writes nothing and reports no progress. It still removes every header, the
    // wholesaler's header 7 included.
    const auto empty = run({}, 0, &progress);
    ASSERT_TRUE(empty.ok);
    EXPECT_EQ(empty.lines, 0);
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_EQ(count("SELECT count(*) FROM locte"), 0);
}

}  // namespace
