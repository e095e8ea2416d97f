#include <gtest/gtest.h>

#include "orders/orderimport.h"
#include "orders/orders_fixture.h"

using namespace orders;
namespace imp = orders::import;
using orders_test::OrdersTest;

class ImportWriter : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        article({.codart = 10,
                 .desart = "ACQUA NATURALE 1,5 LT",
                 .umart = "CT",
                 .imbart = 6.0,
                 .przart = 0.25,
                 .ivart = 22});
        article({.codart = 20,
                 .desart = QString(40, 'D'),
                 .umart = "PZ",
                 .imbart = 12.0,
                 .przart = 1.5,
                 .ivart = 10});
        ean("8001234567890", 10);
        ean("0000080012345", 20);
        ean("8009999999999", 999);  // an EAN whose article is gone
        ean("0000000000000", 10);   // "no EAN" is never looked up, even when a row holds it
    }
    QList<qint16> numbers(const OrderKey& k) const {
        QList<qint16> out;
        for (const Line& l : readLines(*db, k)) out << l.bns.value_or(-1);
        return out;
    }
};

TEST_F(ImportWriter, LooksUpExactEansAndCodes) {
    EXPECT_EQ(imp::Lookup(*db).articleByEan("8001234567890")->codart, 10);
    EXPECT_EQ(imp::Lookup(*db).articleByEan("0000080012345")->desart, QString(40, 'D'));
    EXPECT_FALSE(imp::Lookup(*db).articleByEan("800123456789"));   // no partial match
    EXPECT_FALSE(imp::Lookup(*db).articleByEan("8009999999999"));  // the article is missing
    EXPECT_EQ(imp::Lookup(*db).eanArticleCode("8009999999999"), 999);
    for (const char* none : {"", "             ", "0000000000000"})
        EXPECT_FALSE(imp::Lookup(*db).eanArticleCode(none)) << none;
    EXPECT_EQ(imp::Lookup(*db).articleByCode(20)->umart, "PZ");
    EXPECT_FALSE(imp::Lookup(*db).articleByCode(99999));

    // one statement finds what the code's lookup and then the article's find, whatever the code
    // column holds
    ean("8001234567890", 20);  // a second row of the EAN: the first one counts
    for (const char* row : {"('8000000000001', 19.6)", "('8000000000002', NULL)",
                            "('8000000000003', '10')", "('8000000000004', 'dieci')"})
        ASSERT_TRUE(db->exec(QString("INSERT INTO codean (eanare, codare) VALUES %1").arg(row)));
    imp::Lookup look(*db);
    for (const char* e :
         {"8001234567890", "0000080012345", "8009999999999", "8000000000001", "8000000000002",
          "8000000000003", "8000000000004", "8000000000009", "0000000000000"}) {
        const imp::Lookup::EanArticle got = look.byEan(e);
        const std::optional<qint32> code = imp::Lookup(*db).eanArticleCode(e);
        EXPECT_EQ(got.codare, code) << e;
        const std::optional<Article> a =
            code ? imp::Lookup(*db).articleByCode(*code) : std::nullopt;
        ASSERT_EQ(got.article.has_value(), a.has_value()) << e;
        if (a) {
            EXPECT_EQ(got.article->codart, a->codart) << e;
        }
    }
    EXPECT_EQ(look.byEan("8000000000001").article->codart, 20);
    EXPECT_EQ(look.byEan("8001234567890").article->codart, 10);
}

TEST_F(ImportWriter, PartOfACodeNamesAnArticleOnlyWhenOneEanHoldsIt) {
    ean("8001234567890", 11);  // the same EAN twice is still one EAN
    const struct {
        const char* part;
        const char* ean;  // nullptr: none
    } rows[] = {
        {"0080012345", "0000080012345"},  // one EAN holds it
        {"2345", nullptr},                // two EANs hold it
        {"800", nullptr},                 // several
        {"1234567890", "8001234567890"},
        {"5555", nullptr},  // none
        {"%", nullptr},     // typed wildcards are plain characters
        {"", nullptr},
    };
    for (const auto& r : rows) {
        const auto got = imp::Lookup(*db).soleEanContaining(r.part);
        if (r.ean)
            EXPECT_EQ(got.value_or("-"), r.ean) << r.part;
        else
            EXPECT_FALSE(got) << r.part;
    }
}

TEST_F(ImportWriter, EansAreToldApartAsTheirColumnComparesThem) {
    // letters in either case are one EAN, the first met; bytes stored as a blob are another value
    ean("8001234567ab0", 10);
    ean("8001234567AB0", 20);
    ean("8007777777777", 10);
    exec("INSERT INTO codean (eanare, codare) VALUES (CAST(? AS BLOB), 20)", {"8007777777777"});
    QStringList found;
    // the longer parts through the trigram index, the shorter ones reading every row
    for (const QString part : {"4567AB", "aB", "777777", "77"})
        found << part + ": " + imp::Lookup(*db).soleEanContaining(part).value_or("none");
    EXPECT_EQ(found, QStringList({"4567AB: 8001234567ab0", "aB: 8001234567ab0", "777777: none",
                                  "77: none"}));
}

TEST_F(ImportWriter, FirstEanOfAnArticleAndFirstEanContainingEachPart) {
    ean("0000000000020", 20);  // a second EAN of article 20, later in the table
    imp::Lookup look(*db);
    EXPECT_EQ(look.firstEanOf(20).value_or("-"), "0000080012345");
    EXPECT_FALSE(look.firstEanOf(30));

    ean("8001234567ab0", 20);
    ASSERT_TRUE(db->exec("INSERT INTO codean (eanare, codare) VALUES ('7770001112223', NULL)"));
    ean("0123456789abcdefghij", 10);  // longer than an EAN
    const imp::FirstEanContaining search(
        *db, {"1234567", "0080012345", "80", "4567AB", "%", "", "0000000", "5555", "0000080012345",
              "000111", "3456789ABCDEFGHIJ", "3456789ABCDEFGHIX"});
    EXPECT_TRUE(search.error().isEmpty());
    const struct {
        const char* part;
        const char* ean;  // nullptr: none
    } rows[] = {
        {"1234567", "8001234567890"},  // two EANs hold it: the first in table order
        {"0080012345", "0000080012345"},
        {"80", "8001234567890"},
        {"4567AB", "8001234567ab0"},  // any case
        {"4567ab", "8001234567ab0"},
        {"%", nullptr},  // plain characters
        {"", nullptr},   // no EAN: never sought
        {"0000000", nullptr},
        {"5555", nullptr},
        {"0000080012345", "0000080012345"},  // a whole EAN
        {"8001", nullptr},                   // not among the parts
        {"000111", "7770001112223"},         // its row has no article code
        {"3456789abcdefghij", "0123456789abcdefghij"},
        {"3456789ABCDEFGHIX", nullptr},
    };
    for (const auto& r : rows) {
        const auto got = search.find(r.part);
        if (!r.ean) {
            EXPECT_FALSE(got) << r.part;
            continue;
        }
        ASSERT_TRUE(got) << r.part;
        EXPECT_EQ(got->ean, r.ean) << r.part;
        // the row's code is the one the EAN's own lookup gives
        EXPECT_EQ(got->codare, imp::Lookup(*db).eanArticleCode(got->ean)) << r.part;
    }
}

TEST_F(ImportWriter, LinesOfFoundAndUnknownArticles) {
    const Line found =
        imp::importLine(*imp::Lookup(*db).articleByCode(20), "0000080012345", 3, 1.23456);
    EXPECT_EQ(found.articoli, 20);
    EXPECT_EQ(found.descrizione, QString(35, 'D'));
    EXPECT_DOUBLE_EQ(found.prezzo, 1.2346);  // a currency field keeps four decimals
    EXPECT_EQ(found.colli, 36);
    EXPECT_DOUBLE_EQ(found.totrig, 3 * 1.2346 * 12);  // whatever the unit, not rounded
    EXPECT_EQ(imp::importLine(*imp::Lookup(*db).articleByCode(10), "x", 2).descrizione,
              QString("ACQUA NATURALE 1,5 LT").leftJustified(35));

    const Line unknown = imp::unknownLine("1234", 7);
    EXPECT_EQ(unknown.articoli, 999999);
    EXPECT_EQ(unknown.descrizione, QString("Articolo non Trovato !!!!!!!").leftJustified(35));
    EXPECT_EQ(unknown.unitam, "00");
    EXPECT_EQ(unknown.eanrig, "1234");
    EXPECT_EQ(unknown.quantita, 7);
    for (double v : {unknown.imballo, unknown.prezzo, unknown.iva, unknown.colli, unknown.totrig})
        EXPECT_EQ(v, 0);
}

TEST_F(ImportWriter, NewOrderTakesItsNumberWhenWrittenAndNumbersItsLines) {
    header(2026, 7);
    ctx().w_codcliente = 44;  // another store's import left its customer behind
    Header h = imp::storeHeader(2026, QDate(2026, 3, 9), "MARKET ROSSI", "01");
    h.numero = 5;  // proposed at load; another order was written meanwhile
    const Article a = *imp::Lookup(*db).articleByCode(10);
    const auto k = imp::writeNewOrder(
        *db, h, {imp::importLine(a, "8001234567890", 2), imp::unknownLine("123", 1)});
    ASSERT_TRUE(k);
    EXPECT_EQ(*k, (OrderKey{2026, 8}));
    const Header written = *readHeader(*db, *k);
    EXPECT_EQ(written.cliente, 1);
    EXPECT_EQ(written.dsccliente, QString("MARKET ROSSI").leftJustified(35));
    EXPECT_EQ(written.dataor, QDate(2026, 3, 9));
    EXPECT_EQ(written.fl3ts.value_or(""), "I");
    EXPECT_EQ(numbers(*k), (QList<qint16>{1, 2}));
    EXPECT_EQ(readLines(*db, *k).at(1).bdator, QDate(2026, 3, 9));
}

TEST_F(ImportWriter, AddingGrowsTheLineOfTheSameEanAndAppendsTheRest) {
    const OrderKey k = header(2026, 3);
    // lines 1, 2 and 7 after deletions; line 2 was written when the price was 0.20 a piece
    line(k, 1, "8000000000001", "ALTRO", "CT", 4, 1, 1);
    line(k, 2, "8001234567890", "ACQUA", "CT", 6, 0.20, 4);
    line(k, 7, "8000000000007", "ALTRO", "CT", 4, 1, 1);
    ASSERT_TRUE(db->exec("UPDATE movimenti SET iva = NULL WHERE bns = 2"));
    const Article acqua = *imp::Lookup(*db).articleByCode(10);  // now 0.25
    const Article d = *imp::Lookup(*db).articleByCode(20);
    const auto r = imp::addToOrder(
        *db, k,
        {imp::importLine(acqua, "8001234567890", 6), imp::importLine(d, "0000080012345", 1),
         imp::unknownLine("4444444444444", 2), imp::importLine(d, "0000080012345", 2),
         imp::unknownLine("4444444444444", 5), imp::importLine(d, "0000080012345", 4)});
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.dataor, QDate(2026, 3, 1));
    EXPECT_EQ(r.lastBns, 9);
    EXPECT_EQ(numbers(k), (QList<qint16>{1, 2, 7, 8, 9}));
    const QVector<Line> lines = readLines(*db, k);
    const Line& grown = lines.at(1);
    EXPECT_EQ(grown.quantita, 10);
    EXPECT_DOUBLE_EQ(grown.prezzo, 0.20);  // the line keeps its price and pack
    EXPECT_EQ(grown.imballo, 6);
    EXPECT_EQ(grown.colli, 60);
    EXPECT_DOUBLE_EQ(grown.totrig, 10 * 0.20 * 6);
    // what the line held besides its quantities stays as it was
    EXPECT_EQ(db->scalar("SELECT typeof(iva) FROM movimenti WHERE bns = 2").toString(), "null");
    EXPECT_EQ(lines.at(3).quantita, 7);  // one code three times: one line
    EXPECT_EQ(lines.at(3).colli, 84);
    EXPECT_EQ(lines.at(4).articoli, 999999);  // an unknown code twice: one line
    EXPECT_EQ(lines.at(4).quantita, 7);
    EXPECT_EQ(lines.at(4).totrig, 0);
}

TEST_F(ImportWriter, AddedArticleTakesOverTheLineOfItsOnceUnknownCode) {
    const OrderKey k = header(2026, 3);
    const Article acqua = *imp::Lookup(*db).articleByCode(10);
    // the code was unknown in an earlier addition, and is unknown once more in this one
    ASSERT_TRUE(imp::addToOrder(*db, k, {imp::unknownLine("8001234567890", 2)}).ok());
    const auto r = imp::addToOrder(
        *db, k,
        {imp::unknownLine("8001234567890", 1), imp::importLine(acqua, "8001234567890", 3),
         imp::unknownLine("8001234567890", 4)});
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const QVector<Line> lines = readLines(*db, k);
    ASSERT_EQ(lines.size(), 1);
    const Line& l = lines.at(0);
    EXPECT_EQ(l.articoli, 10);
    EXPECT_EQ(l.descrizione, acqua.desart.leftJustified(35));
    EXPECT_EQ(l.unitam, "CT");
    EXPECT_EQ(l.imballo, 6);
    EXPECT_DOUBLE_EQ(l.prezzo, 0.25);
    EXPECT_EQ(l.iva, 22);
    EXPECT_EQ(l.quantita, 10);  // every record counts, before and after
    EXPECT_EQ(l.colli, 60);
    EXPECT_DOUBLE_EQ(l.totrig, 10 * 0.25 * 6);
}

TEST_F(ImportWriter, AddingRefusesMissingAndTransmittedOrders) {
    header(2026, 4, "T");
    const QVector<Line> one{imp::unknownLine("1", 1)};
    const auto zero = imp::addToOrder(*db, {2026, 0}, one);  // a year without orders: number 0
    EXPECT_EQ(zero.outcome, imp::AddOutcome::NoOrder);
    EXPECT_FALSE(zero.error.isEmpty());
    const auto sent = imp::addToOrder(*db, {2026, 4}, one);
    EXPECT_EQ(sent.outcome, imp::AddOutcome::Transmitted);
    EXPECT_TRUE(sent.error.contains("trasmesso"));
    EXPECT_EQ(count("SELECT count(*) FROM movimenti"), 0);
}

TEST(ImportProgress, StepHalvesToEvenAndTheBarStopsAtItsEnd) {
    const struct {
        qint64 lines;
        int step;
    } steps[] = {{0, 0}, {1, 1000}, {3, 333}, {400, 2}, {1999, 1}, {2000, 0}, {2500, 0}, {-1, 0}};
    for (const auto& s : steps) EXPECT_EQ(imp::progressStep(s.lines), s.step) << s.lines;
    // a half goes to the even neighbour: 1000 / 16 = 62.5
    EXPECT_EQ(imp::progressStep(16), 62);
    EXPECT_EQ(imp::progressShown(650 * 2), 1200);
    EXPECT_EQ(imp::progressShown(999), 999);
}
