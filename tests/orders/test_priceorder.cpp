// Quantities typed in the price list and the orders written from them.
#include <gtest/gtest.h>

#include <QSqlRecord>

#include "common/clock.h"
#include "orders/orderstore.h"
#include "orders/priceorder.h"
#include "support/articles_data.h"
#include "support/fixture.h"

using namespace articles_test;
using Status = priceorder::Result::Status;

namespace {

// The clock is fixed at 15 March 2024, so today, the year of a new order and every line's date are
// known.
class PriceOrder : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        clock_::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        db = mainDb();
    }
    // The header keeps dsccliente at its full 35 characters, as checked below.
    priceorder::Request request(qint32 anno, qint32 numero) {
        priceorder::Request r;
        r.anno = anno;
        r.numero = numero;
        r.dsccliente = QString("SUPERMERCATO ROSSI").leftJustified(35, ' ');
        r.cliente = 1;
        r.codlis = "01";
        r.today = clock_::today();
        return r;
    }
    // Existing orders get client 9, list "33" and store 3, so a test can tell a kept header from
    // one built from the request; each line is article 1, with bns 1 up to lines.
    void addOrder(qint32 anno, qint32 numero, const QString& state, int lines) {
        ASSERT_TRUE(
            db->exec("INSERT INTO testa (anno, numero, dataor, cliente, dsccliente, codsede, "
                     "dscsede, codlis, "
                     "fl3ts) VALUES (?, ?, '2020-01-10', 9, 'ALTRO', 3, 'SEDE', '33', ?)",
                     {anno, numero, state}));
        for (int b = 1; b <= lines; ++b)
            ASSERT_TRUE(db->exec(
                "INSERT INTO movimenti (bannoc, bnumer, bns, articoli) VALUES (?, ?, ?, 1)",
                {anno, numero, b}));
    }
    // The lines of an order: bns, article, packs, pieces, price, amount.
    QVector<orders::Line> lines(qint32 anno, qint32 numero) {
        return orders::readLines(*db, {anno, numero});
    }
    std::optional<platform::Database> db;
};

TEST_F(PriceOrder, TypedQuantityIsStoredKeptOrClearedAsTheBoxChanges) {
    addArticle(*db, {.codart = 1, .desart = "A"});
    // Article 2's tipges "D" differs from the "M" passed below; article 1 is accepted with "M".
    addArticle(*db, {.codart = 2, .desart = "D", .tipges = "D"});
    struct Step {
        const char* box;  // the box's text after a key
        bool written;
        QVariant stored;
    };
    // an emptied box clears; 0 and a text without a leading number leave the quantity; negatives
    // are stored (the order takes only positive ones)
    const Step steps[] = {{"1", true, 1.0},
                          {"12", true, 12.0},
                          {"1", true, 1.0},
                          {"", true, QVariant()},
                          {"5", true, 5.0},
                          {"0", false, 5.0},
                          {"abc", false, 5.0},
                          {"   ", true, QVariant()},
                          {"-3", true, -3.0},
                          {"-", false, -3.0},
                          {"2.5", true, 2.5},
                          {"3 colli", true, 3.0},
                          // more packs than an order line carries: refused, what was stored stays
                          {"9999.999", true, 9999.999},
                          {"99999999999", false, 9999.999},
                          {"-10000", false, 9999.999}};
    // Each step feeds the box's whole text and depends on the value left by the step before; the
    // flag is true when the value is set or cleared, false when the text is ignored.
    for (const Step& s : steps) {
        EXPECT_EQ(priceorder::storeQuantity(*db, 1, "M", s.box), s.written) << s.box;
        EXPECT_EQ(quantity(*db, 1), s.stored) << s.box;
    }
    // an article of another management type takes no quantity
    EXPECT_FALSE(priceorder::storeQuantity(*db, 2, "M", "4"));
    EXPECT_FALSE(quantity(*db, 2).isValid());
    // An unknown code is refused as well.
    EXPECT_FALSE(priceorder::storeQuantity(*db, 99, "M", "4"));
}

TEST_F(PriceOrder, NewOrderTakesEveryPositiveQuantityInDescriptionOrder) {
    // Order 41 is the year's highest, so the new order is 42.
    addOrder(2024, 41, "I", 0);
    // colli is the typed quantity: 3 packs of 12 give 36 pieces; 1.234 is stored as 1.23, while
    // the amount is 36 × 1.234 = 44.424.
    addArticle(*db, {.codart = 10,
                     .desart = "BETA",
                     .przart = 1.234,
                     .ea1art = "8000000000010",
                     .imbart = 12,
                     .ivart = 10,
                     .umart = "PZ",
                     .colli = 3});
    addArticle(*db, {.codart = 11,
                     .desart = "ALFA",
                     .przart = 0.125,
                     .ea1art = "8000000000011",
                     .imbart = 6,
                     .ivart = 4,
                     .colli = 2});
    // Quantities of 0, −1 and none are not ordered.
    addArticle(*db, {.codart = 12, .desart = "ZERO", .colli = 0});
    addArticle(*db, {.codart = 13, .desart = "NEGATIVO", .colli = -1});
    addArticle(*db, {.codart = 14, .desart = "VUOTO"});
    ASSERT_TRUE(priceorder::hasQuantities(*db));

    const auto res = priceorder::orderFromPriceList(*db, request(0, 0));
    ASSERT_EQ(res.status, Status::Written) << res.error.toStdString();
    EXPECT_TRUE(res.newOrder);
    EXPECT_EQ(res.key, (orders::OrderKey{2024, 42}));
    // lastLine and lastCode describe the last line written: bns 2, article 10.
    EXPECT_EQ(res.lastLine, 2);
    EXPECT_EQ(res.lastCode, 10);

    const auto h = orders::readHeader(*db, res.key);
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->dataor, QDate(2024, 3, 15));
    EXPECT_EQ(h->dsccliente, QString("SUPERMERCATO ROSSI").leftJustified(35, ' '));
    EXPECT_EQ(h->cliente, 1);
    EXPECT_EQ(h->codlis, "01");
    EXPECT_EQ(h->fl3ts, QString("I"));
    // A new order from the price list has no store: codsede 0 and a one-blank dscsede.
    EXPECT_EQ(h->codsede, 0);
    EXPECT_EQ(h->dscsede, " ");

    const auto l = lines(2024, 42);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].bns, qint16(1));
    EXPECT_EQ(l[0].articoli, 11);
    EXPECT_EQ(l[0].eanrig, "8000000000011");
    EXPECT_EQ(l[0].bdator, QDate(2024, 3, 15));
    // the price is stored to the cent, an exact half to the even digit; the amount comes from
    // the price as the list gives it
    EXPECT_DOUBLE_EQ(l[0].prezzo, 0.12);
    EXPECT_DOUBLE_EQ(l[0].totrig, 1.5);
    EXPECT_EQ(l[1].articoli, 10);
    EXPECT_EQ(l[1].unitam, "PZ");
    EXPECT_DOUBLE_EQ(l[1].quantita, 3);
    EXPECT_DOUBLE_EQ(l[1].colli, 36);
    EXPECT_DOUBLE_EQ(l[1].imballo, 12);
    EXPECT_DOUBLE_EQ(l[1].prezzo, 1.23);
    EXPECT_NEAR(l[1].totrig, 44.424, 1e-9);
    EXPECT_DOUBLE_EQ(l[1].iva, 10);

    // Quantities that went into the order are cleared; 0 and −1 stay, and hasQuantities no longer
    // counts them.
    EXPECT_FALSE(quantity(*db, 10).isValid());
    EXPECT_FALSE(quantity(*db, 11).isValid());
    EXPECT_EQ(quantity(*db, 12).toDouble(), 0);
    EXPECT_EQ(quantity(*db, 13).toDouble(), -1);
    EXPECT_FALSE(priceorder::hasQuantities(*db));
}

TEST_F(PriceOrder, CurrentOrderGetsTheLinesAfterItsLastOneUnlessTransmitted) {
    addOrder(2020, 7, "I", 5);
    addOrder(2020, 8, "T", 2);
    addArticle(*db, {.codart = 1, .desart = "B", .colli = 1});
    addArticle(*db, {.codart = 2, .desart = "A", .colli = 4});

    // Order 7 has 5 lines, so the two new ones take bns 6 and 7, A (article 2) first; the header
    // keeps its own client and list.
    auto res = priceorder::orderFromPriceList(*db, request(2020, 7));
    ASSERT_EQ(res.status, Status::Written);
    EXPECT_FALSE(res.newOrder);
    EXPECT_EQ(res.lastLine, 7);
    const auto l = lines(2020, 7);
    ASSERT_EQ(l.size(), 7);
    EXPECT_EQ(l[5].articoli, 2);
    EXPECT_EQ(l[5].bns, qint16(6));
    EXPECT_EQ(l[6].bns, qint16(7));
    const auto h = orders::readHeader(*db, {2020, 7});
    EXPECT_EQ(h->cliente, 9);
    EXPECT_EQ(h->codlis, "33");

    // an order already transmitted takes no more lines: a new order of the year does
    ASSERT_TRUE(priceorder::storeQuantity(*db, 1, "M", "2"));
    // Order 8 is transmitted: its 2 lines stay, and order 9 of 2020, the next after 8, takes the
    // new line.
    res = priceorder::orderFromPriceList(*db, request(2020, 8));
    ASSERT_EQ(res.status, Status::Written);
    EXPECT_TRUE(res.newOrder);
    EXPECT_EQ(res.key, (orders::OrderKey{2020, 9}));
    EXPECT_EQ(lines(2020, 8).size(), 2);
    EXPECT_EQ(lines(2020, 9).size(), 1);
}

TEST_F(PriceOrder, NoOrderNumberWritesNothing) {
    // A header numbered −1 in 2024 leaves no next number: NoNumerator, no header or line added,
    // and the typed quantity kept.
    addOrder(2024, -1, "I", 0);
    addArticle(*db, {.codart = 1, .desart = "A", .colli = 2});
    const auto res = priceorder::orderFromPriceList(*db, request(0, 0));
    EXPECT_EQ(res.status, Status::NoNumerator);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM testa").toInt(), 1);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM movimenti").toInt(), 0);
    EXPECT_EQ(quantity(*db, 1).toDouble(), 2);
}

TEST_F(PriceOrder, CopyTableLinesGoToTheNamedOrder) {
    const Article a{.codart = 30,
                    .desart = "TRENTA",
                    .przart = 1.25,
                    .desfor = "FORN",
                    .ea1art = "8000000000030",
                    .imbart = 6,
                    .ivart = 22};
    // The row goes into the doppio copy table with its EAN and packs: 3 packs of 6 at 1.25 give 18
    // pieces and 22.5.
    addCopyRow(*db, a, "8000000000030", 3);
    addCopyRow(
        *db,
        {.codart = 20, .desart = "VENTI", .przart = 1.2345, .ea1art = "0000000000000", .imbart = 1},
        "0000000000000", 2);
    // Rows with 0, −1 or no packs give no line.
    addCopyRow(*db, {.codart = 5, .desart = "ZERO"}, "5", 0);
    addCopyRow(*db, {.codart = 6, .desart = "NEG"}, "6", -1);
    addCopyRow(*db, {.codart = 7, .desart = "NULL"}, "7", {});

    // no order number: nothing at all
    EXPECT_EQ(priceorder::orderFromCopyTable(*db, request(2024, 0)).status, Status::NoNumerator);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM testa").toInt(), 0);

    // Number 12 with year 0 names order 12 of the current year, 2024, which is created.
    const auto res = priceorder::orderFromCopyTable(*db, request(0, 12));
    ASSERT_EQ(res.status, Status::Written) << res.error.toStdString();
    EXPECT_EQ(res.key, (orders::OrderKey{2024, 12}));
    EXPECT_TRUE(res.newOrder);
    const auto h = orders::readHeader(*db, res.key);
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->fl3ts, QString("I"));
    EXPECT_EQ(h->codsede, 0);
    EXPECT_EQ(h->dsccliente.size(), 35);

    const auto l = lines(2024, 12);
    ASSERT_EQ(l.size(), 2);
    // The lines do not follow the order the rows were added: 20 before 30 here, and 1, 2, 3 in the
    // next test.
    EXPECT_EQ(l[0].articoli, 20);
    // Unlike the price-list path, the copy table's price goes in unrounded.
    EXPECT_DOUBLE_EQ(l[0].prezzo, 1.2345);
    EXPECT_EQ(l[1].articoli, 30);
    EXPECT_EQ(l[1].bns, qint16(2));
    EXPECT_DOUBLE_EQ(l[1].quantita, 3);
    EXPECT_DOUBLE_EQ(l[1].colli, 18);
    EXPECT_DOUBLE_EQ(l[1].totrig, 22.5);
    EXPECT_EQ(l[1].desfor, QString("FORN"));
    EXPECT_EQ(l[1].eanrig, "8000000000030");

    // The two rows that made lines are cleared, along with the one already null; 0 and −1 stay.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM doppio WHERE Colli IS NULL").toInt(), 3);
    EXPECT_EQ(db->scalar("SELECT Colli FROM doppio WHERE codart = 5").toDouble(), 0);
    EXPECT_EQ(db->scalar("SELECT Colli FROM doppio WHERE codart = 6").toDouble(), -1);
}

TEST_F(PriceOrder, CopyTableAppendsToAnExistingOrderButNotToATransmittedOne) {
    addOrder(2024, 12, "I", 5);
    addOrder(2024, 13, "T", 1);
    for (int c : {3, 1, 2})
        addCopyRow(*db, {.codart = c, .desart = "X", .imbart = 1}, QString::number(c), 1);

    // A transmitted order is refused as a whole: its lines and the copy table's packs are
    // unchanged.
    EXPECT_EQ(priceorder::orderFromCopyTable(*db, request(2024, 13)).status, Status::Transmitted);
    EXPECT_EQ(lines(2024, 13).size(), 1);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM doppio WHERE Colli = 1").toInt(), 3);

    const auto res = priceorder::orderFromCopyTable(*db, request(2024, 12));
    ASSERT_EQ(res.status, Status::Written);
    EXPECT_FALSE(res.newOrder);
    const auto l = lines(2024, 12);
    // Five existing lines plus three new ones, bns 6 to 8; the header keeps client 9.
    ASSERT_EQ(l.size(), 8);
    EXPECT_EQ((QList<int>{l[5].articoli, l[6].articoli, l[7].articoli}), (QList<int>{1, 2, 3}));
    EXPECT_EQ(l[7].bns, qint16(8));
    EXPECT_EQ(orders::readHeader(*db, {2024, 12})->cliente, 9);
}

}  // namespace
