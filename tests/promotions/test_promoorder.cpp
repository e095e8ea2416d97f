// An order from a promotion's quantities: numbering, lines, amounts, skipped articles and what
// stays when nothing can be written.
#include <gtest/gtest.h>

#include <QSqlRecord>

#include "orders/orderstore.h"
#include "promotions/promoorder.h"
#include "promotions/promotions_fixture.h"

using namespace promotions_test;
using Status = promotions::OrderResult::Status;

namespace {

class PromotionOrder : public PromotionsTest {};

// Expected values of one written order line, in written order.
struct Expected {
    int bns;
    int articoli;
    double quantita, colli, prezzo, totrig;
};

// wAnno is the requested year, where 0 means none. key is the order key expected, and skipped
// holds the promotion line numbers the order passes over.
struct Case {
    const char* name;
    qint32 wAnno;
    QList<QPair<int, double>> sels;  // line of promotion 7, quantity
    Status status;
    orders::OrderKey key;
    QList<Expected> lines;
    QList<int> skipped;
};

TEST_F(PromotionOrder, WritesTheLinesWithAQuantityAsANewOrder) {
    const Case cases[] = {
        {"year without orders, pack 6, a missing article between two known ones",
         0,
         {{1, 2}, {3, 1}, {4, 3}},
         Status::Written,
         {2026, 1},
         {{1, 101, 2, 12, 0.12, 1.5}, {2, 103, 3, 18, 2.0, 36}},
         {3}},
        {"the open order's year, whose highest number is 41",
         2023,
         {{1, 2}},
         Status::Written,
         {2023, 42},
         {{1, 101, 2, 12, 0.12, 1.5}},
         {}},
        {"a line without EAN is ordered too",
         0,
         {{2, 1}, {5, 2}},
         Status::Written,
         {2026, 1},
         {{1, 102, 1, 12, 3.5, 42}, {2, 104, 2, 12, 0.2, 2.4}},
         {}},
        {"no line's article in the master", 0, {{3, 1}}, Status::NothingToOrder, {}, {}, {3}},
        {"no number can be given", 2024, {{1, 2}}, Status::NoNumerator, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Between cases: keep 2023 orders up to 41, remove every other order and all order lines,
        // and clear every quantity.
        ASSERT_TRUE(db->exec("DELETE FROM testa WHERE anno <> 2023"));
        ASSERT_TRUE(db->exec("DELETE FROM testa WHERE anno = 2023 AND numero > 41"));
        ASSERT_TRUE(db->exec("DELETE FROM movimenti"));
        ASSERT_TRUE(db->exec("UPDATE locmo SET sel = NULL"));
        // the highest number of 2024 is -1: the next would be 0
        ASSERT_TRUE(db->exec("INSERT INTO testa (anno, numero) VALUES (2024, -1)"));
        // This quantity on another promotion must survive every case, showing that the order only
        // touches the requested promotion's lines.
        setSel(kUndated, 1, 5);  // another promotion's quantity
        for (const auto& [bns, q] : c.sels) setSel(kDated, bns, q);

        promotions::OrderRequest r;
        r.promotion = kDated;
        r.anno = c.wAnno;
        r.dsccliente = ctx().w_dsccliente.str();
        r.cliente = 1;
        r.codlis = QStringLiteral("01");
        r.today = QDate(2026, 3, 10);
        const promotions::OrderResult res = promotions::orderFromPromotion(*db, r);

        ASSERT_EQ(res.status, c.status) << res.error.toStdString();
        QList<int> skipped;
        for (const auto& s : res.skipped) skipped << s.bns;
        EXPECT_EQ(skipped, c.skipped);
        EXPECT_EQ(sel(kUndated, 1), 5.0);
        // When nothing is written, there are no order lines, no header beyond the 2024 row, and
        // the typed quantities stay.
        if (c.status != Status::Written) {
            EXPECT_EQ(count("SELECT count(*) FROM movimenti"), 0);
            EXPECT_EQ(count("SELECT count(*) FROM testa WHERE anno <> 2023"), 1);
            for (const auto& [bns, q] : c.sels) EXPECT_EQ(sel(kDated, bns), q);
            continue;
        }
        EXPECT_EQ(res.key, c.key);
        EXPECT_EQ(res.lines, c.lines.size());
        const auto h = orders::readHeader(*db, res.key);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->dataor, QDate(2026, 3, 10));
        // The client name is padded to 35 characters.
        EXPECT_EQ(h->dsccliente, "MARKET ROSSI" + QString(23, ' '));
        EXPECT_EQ(h->codlis, "01");
        EXPECT_EQ(h->fl3ts, "I");
        EXPECT_EQ(h->codsede, 0);
        const auto written = orders::readLines(*db, res.key);
        ASSERT_EQ(written.size(), c.lines.size());
        for (int i = 0; i < written.size(); ++i) {
            const orders::Line& l = written[i];
            const Expected& e = c.lines[i];
            EXPECT_EQ(l.bns, e.bns);
            EXPECT_EQ(l.articoli, e.articoli);
            EXPECT_EQ(l.quantita, e.quantita);
            EXPECT_EQ(l.colli, e.colli);
            EXPECT_DOUBLE_EQ(l.prezzo, e.prezzo);
            EXPECT_NEAR(l.totrig, e.totrig, 1e-9);
            EXPECT_EQ(l.bdator, QDate(2026, 3, 10));
            EXPECT_EQ(l.iva, 4);
            EXPECT_EQ(l.desgru, "ALIMENTARI");
            EXPECT_EQ(l.bflag1, 0);
        }
        // every line handled loses its quantity, the skipped ones too
        for (const auto& [bns, q] : c.sels) EXPECT_FALSE(sel(kDated, bns)) << bns;
    }
}

}  // namespace
