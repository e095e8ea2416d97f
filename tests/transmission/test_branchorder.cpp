// Another point of sale's order file: the reader over bytes and the new order it becomes.
#include <gtest/gtest.h>

#include <QSqlRecord>

#include "common/clock.h"
#include "common/db.h"
#include "orders/orderstore.h"
#include "support/articles_data.h"
#include "support/fixture.h"
#include "transmission/branchorder.h"

namespace {

using transmission::readBranchOrder;

TEST(BranchOrderReader, ReadsTheHeaderAndTheLines) {
    QString error;
    const auto o = readBranchOrder(
        "A31/12/xx00042 3\r\n"
        "\r\n"
        "B8001234567890   12\r\n"
        "C        00017    3 rest not read\r\n"
        "x0000000000000    1",
        2027, &error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_EQ(o->dataor, QDate(2027, 12, 31));
    EXPECT_EQ(o->cliente, 42);
    EXPECT_EQ(o->codsede, 3);
    EXPECT_EQ(o->records, 4);
    ASSERT_EQ(o->lines.size(), 3);
    EXPECT_EQ(o->lines[0].kind, 'B');
    EXPECT_EQ(o->lines[0].code, "8001234567890");
    EXPECT_EQ(o->lines[0].packs, 12);
    EXPECT_EQ(o->lines[0].fileLine, 3);
    EXPECT_EQ(o->lines[1].kind, 'C');
    EXPECT_EQ(o->lines[1].codart, 17);
    EXPECT_EQ(o->lines[1].code, "        00017");
    EXPECT_EQ(o->lines[2].kind, 'x');
    EXPECT_EQ(o->lines[2].packs, 1);
}

// Each bad file is refused, and the error text holds the reason, prefixed with the line number
// ("riga N") where one applies.
TEST(BranchOrderReader, RefusesAFileNamingTheLine) {
    struct Row {
        const char* name;
        QByteArray bytes;
        const char* says;
    };
    const Row rows[] = {
        {"empty file", "", "vuoto"},
        {"only blank lines", "  \r\n\r\n", "vuoto"},
        {"no header (the store's own order file)", "O0070020260310     00000000        0001000\r\n",
         "riga 1: manca"},
        {"lower-case header", "a01/02/  00042 3\r\nB8001234567890    1\r\n", "riga 1: manca"},
        {"line before the header", "B8001234567890    1\r\nA01/02/  00042 3\r\n", "riga 1: manca"},
        {"two headers", "A01/02/  00042 3\r\nB8001234567890    1\r\nA01/02/  00042 3\r\n",
         "riga 3: un secondo"},
        {"impossible date", "A30/02/  00042 3\r\n", "riga 1: data"},
        {"date without separators", "A0102    00042 3\r\n", "riga 1: data"},
        {"customer not a number", "A01/02/  0004x 3\r\n", "riga 1: codice cliente"},
        {"site missing", "A01/02/  00042  \r\n", "riga 1: codice sede"},
        {"quantity not a number", "A01/02/  00042 3\r\nB8001234567890   1x\r\n",
         "riga 2: quantità"},
        {"quantity missing", "A01/02/  00042 3\r\nB8001234567890\r\n", "riga 2: quantità"},
        {"article code not a number", "A01/02/  00042 3\r\nC        000A7    1\r\n",
         "riga 2: codice articolo"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QString error;
        EXPECT_FALSE(readBranchOrder(r.bytes, 2026, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(r.says))) << error.toStdString();
    }
}

// The expected values fit 1000 divided by the count, with an exact .5 going to the even neighbour.
// 400 gives 2.5 → 2, 2000 gives 0.5 → 0, and 16 gives 62.5 → 62.
TEST(BranchOrderReader, ProgressStepRoundsHalvesToEven) {
    EXPECT_EQ(transmission::progressStep(3), 333);
    EXPECT_EQ(transmission::progressStep(400), 2);
    EXPECT_EQ(transmission::progressStep(2000), 0);
    EXPECT_EQ(transmission::progressStep(8), 125);
    EXPECT_EQ(transmission::progressStep(16), 62);  // 62.5
}

// Fixed clock, two articles (17 and 18), EAN 8001234567890 mapped to 18, one EAN mapped to an
// article that does not exist, and an existing order 2026/4 so that the next number is 5.
class BranchOrderTest : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        clock_::setFixed(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
        db = articles_test::mainDb();
        articles_test::addArticle(*db, {.codart = 17,
                                        .desart = "ACQUA NATURALE",
                                        .przart = 0.25,
                                        .ea1art = "8000000000017",
                                        .imbart = 6,
                                        .ivart = 22,
                                        .umart = "CT"});
        articles_test::addArticle(*db, {.codart = 18,
                                        .desart = "PASTA",
                                        .przart = 1.1,
                                        .ea1art = "8000000000018",
                                        .imbart = 24,
                                        .ivart = 4,
                                        .umart = "PZ"});
        articles_test::addEan(*db, "8001234567890", 18);
        articles_test::addEan(*db, "8009999999999", 555);  // an EAN whose article is gone
        ASSERT_TRUE(db->exec("INSERT INTO testa ([anno], [numero]) VALUES (2026, 4)"));
    }
    std::optional<platform::Database> db;
};

// Seven records give a step of 1000/7 ≈ 142.9 → 143. The callback fires once per line, at 143,
// 286, …, 858. Found articles take unit, pack, price and VAT from the article. colli is quantity ×
// pack (2 × 24 = 48), and totrig is quantity × price × pack. Unknown lines get 999999, unit "00",
// zeros and the padded "not found" text. A C line's EAN becomes the article's ea1art.
TEST_F(BranchOrderTest, WritesAnOrderWithItsLinesNumbered) {
    QString error;
    const auto o = readBranchOrder(
        "A31/12/  00042 3\r\n"
        "B8001234567890    2\r\n"   // known EAN
        "B8005555555555    4\r\n"   // unknown EAN
        "B8009999999999    5\r\n"   // EAN without article
        "C        00017    3\r\n"   // known code
        "C        00099    6\r\n"   // unknown code
        "x0000000000000    7\r\n",  // another kind
        2026, &error);
    ASSERT_TRUE(o) << error.toStdString();
    QList<int> bar;
    const auto key = transmission::writeBranchOrder(
        *db, *o, 2026, "33", [&](int p) { bar << p; }, &error);
    ASSERT_TRUE(key) << error.toStdString();
    EXPECT_EQ(*key, (orders::OrderKey{2026, 5}));
    EXPECT_EQ(bar, (QList<int>{143, 286, 429, 572, 715, 858}));

    const auto h = orders::readHeader(*db, *key);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->dataor, QDate(2026, 12, 31));
    EXPECT_EQ(h->cliente, 42);
    EXPECT_EQ(h->codsede, 3);
    // The header gets starred placeholder descriptions, the price list passed in ("33") and flag
    // "I".
    EXPECT_EQ(h->dsccliente.trimmed(), "*************");
    EXPECT_EQ(h->dscsede.trimmed(), "******");
    EXPECT_EQ(h->codlis, "33");
    EXPECT_EQ(h->fl3ts, "I");

    const auto lines = orders::readLines(*db, *key);
    ASSERT_EQ(lines.size(), 6);
    struct Want {
        qint32 articoli;
        const char* ean;
        const char* unit;
        double imballo, prezzo, iva, quantita, colli, totrig;
        const char* desc;
    };
    const QString unknown = QStringLiteral("Articolo non Trovato !!!!!!!").leftJustified(35);
    const Want want[] = {
        {18, "8001234567890", "PZ", 24, 1.1, 4, 2, 48, 2 * 1.1 * 24, "PASTA"},
        {999999, "8005555555555", "00", 0, 0, 0, 4, 0, 0, nullptr},
        {999999, "8009999999999", "00", 0, 0, 0, 5, 0, 0, nullptr},
        {17, "8000000000017", "CT", 6, 0.25, 22, 3, 18, 3 * 0.25 * 6, "ACQUA NATURALE"},
        {999999, "        00099", "00", 0, 0, 0, 6, 0, 0, nullptr},
        {999999, "0000000000000", "00", 0, 0, 0, 7, 0, 0, nullptr},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const orders::Line& l = lines[i];
        EXPECT_EQ(l.bns, i + 1);
        EXPECT_EQ(l.articoli, want[i].articoli);
        EXPECT_EQ(l.eanrig, want[i].ean);
        EXPECT_EQ(l.unitam, want[i].unit);
        EXPECT_DOUBLE_EQ(l.imballo, want[i].imballo);
        EXPECT_DOUBLE_EQ(l.prezzo, want[i].prezzo);
        EXPECT_DOUBLE_EQ(l.iva, want[i].iva);
        EXPECT_DOUBLE_EQ(l.quantita, want[i].quantita);
        EXPECT_DOUBLE_EQ(l.colli, want[i].colli);
        EXPECT_DOUBLE_EQ(l.totrig, want[i].totrig);
        EXPECT_EQ(l.descrizione, want[i].desc ? QString(want[i].desc).leftJustified(35) : unknown);
    }
}

// 611 records give a step of 1000/611 ≈ 1.64 → 2. 610 lines × 2 would run past the maximum, so the
// last value reported must be kProgressMax itself.
TEST_F(BranchOrderTest, TheBarStopsAtItsMaximum) {
    QByteArray bytes = "A01/01/  00042 3\r\n";
    for (int i = 0; i < 610; ++i) bytes += "C        00017    1\r\n";  // 611 records: step 2
    QString error;
    const auto o = readBranchOrder(bytes, 2026, &error);
    ASSERT_TRUE(o) << error.toStdString();
    int last = 0;
    ASSERT_TRUE(transmission::writeBranchOrder(
        *db, *o, 2026, "01", [&](int p) { last = p; }, &error));
    EXPECT_EQ(last, transmission::kProgressMax);
}

}  // namespace
