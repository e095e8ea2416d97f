#pragma once
// A store database with the store's customer row and helpers that write orders through the store.
#include <QTableWidget>
#include <QTest>

#include "common/clock.h"
#include "common/context.h"
#include "common/db.h"
#include "orders/orderstore.h"
#include "support/fixture.h"

namespace orders_test {

class OrdersTest : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        clock_::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        QString err;
        auto d = db::main(&err);
        ASSERT_TRUE(d) << err.toStdString();
        db = *d;
        ASSERT_TRUE(db->exec("INSERT INTO clienti ([codcliente], [dsccliente], [listino]) VALUES (1, 'MARKET ROSSI', '01')"));
        ASSERT_TRUE(db->exec("INSERT INTO sedi ([codcliente], [codsede], [dscsede]) VALUES (1, 1, 'MAGAZZINO NORD')"));
        ASSERT_TRUE(db->exec("INSERT INTO sedi ([codcliente], [codsede], [dscsede]) VALUES (1, 2, 'NEGOZIO CENTRO')"));
        ModuleContext& c = ctx();
        c.w_codcliente = 1;
        c.w_dsccliente = "MARKET ROSSI";
        c.w_codsede = 0;
        c.w_dscsede = "";
        c.w_listino = "01";
    }

    // Adds a header with the number given (not through the numbering) and returns its key.
    orders::OrderKey header(qint32 anno, qint32 numero, const QVariant& state = "I", const QString& codlis = "01") {
        EXPECT_TRUE(db->exec("INSERT INTO testa ([anno], [numero], [dataor], [cliente], [dsccliente], [codsede], "
                             "[dscsede], [codlis], [fl3ts]) VALUES (?, ?, '2026-03-01', 1, 'MARKET ROSSI', 0, ' ', ?, ?)",
                             {anno, numero, codlis, state}));
        return {anno, numero};
    }

    // A line with its number given; pieces = packs x per pack, amount = price x pieces.
    void line(const orders::OrderKey& k, const QVariant& bns, const QString& ean, const QString& descr,
              const QString& unit, double perPack, double price, double packs, double iva = 22) {
        EXPECT_TRUE(db->exec("INSERT INTO movimenti ([bannoc], [bnumer], [bns], [bdator], [articoli], [eanrig], "
                             "[descrizione], [unitam], [imballo], [prezzo], [iva], [quantita], [Colli], [totrig]) "
                             "VALUES (?, ?, ?, '2026-03-01', 100, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                             {k.anno, k.numero, bns, ean, descr, unit, perPack, price, iva, packs, packs * perPack,
                              price * packs * perPack}));
    }

    QVariant field(const QString& sql, const QVariantList& params = {}) { return db->scalar(sql, params); }

    std::optional<platform::Database> db;
};

// Texts of one column of a grid, top to bottom.
inline QStringList column(const QTableWidget* t, int col) {
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r) out << (t->item(r, col) ? t->item(r, col)->text() : QString());
    return out;
}

inline void clickCell(QTableWidget* t, int row, int col, bool twice = false) {
    t->setCurrentCell(row, col);
    const QPoint p = t->visualRect(t->model()->index(row, col)).center();
    if (twice) {
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, p);
    } else {
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, p);
    }
}

}  // namespace orders_test
