/*
 * Sets up the order tests: a newly opened main database, fixed clock and module context for
 * customer 1, plus customer and site rows for it. SetUp inserts customer 1 and two of its sites.
 * It leaves the context on site 0, so that headers written by header() match it. header returns
 * the OrderKey it wrote, and the second line overload takes that key, so a test can chain an order
 * into its lines. column and clickCell read and drive a QTableWidget for the window tests.
 */
#pragma once
// A fresh main database with the store's customer and sites, and helpers that write the order,
// article and EAN rows the order tests start from.
#include <QSqlRecord>
#include <QTableWidget>
#include <QTest>
#include <optional>

#include "common/clock.h"
#include "common/context.h"
#include "common/db.h"
#include "orders/orderstore.h"
#include "platform/database.h"
#include "support/fixture.h"

namespace orders_test {

class OrdersTest : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        // The clock is fixed before any write, so lines the store appends during a test carry this
        // day rather than the header's.
        clock_::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        QString err;
        auto d = db::main(&err);
        ASSERT_TRUE(d) << err.toStdString();
        // The opened database is copied into the member, and every helper works through it
        // afterwards.
        db = *d;
        // Each ASSERT ends SetUp at the first failed insert.
        ASSERT_TRUE(
            db->exec("INSERT INTO clienti ([codcliente], [dsccliente], [listino]) VALUES (1, "
                     "'MARKET ROSSI', '01')"));
        ASSERT_TRUE(
            db->exec("INSERT INTO sedi ([codcliente], [codsede], [dscsede]) VALUES (1, 1, "
                     "'MAGAZZINO NORD')"));
        ASSERT_TRUE(
            db->exec("INSERT INTO sedi ([codcliente], [codsede], [dscsede]) VALUES (1, 2, 'NEGOZIO "
                     "CENTRO')"));
        ModuleContext& c = ctx();
        c.w_codcliente = 1;
        c.w_dsccliente = "MARKET ROSSI";
        // Site 0 with an empty description matches the codsede 0 headers written by header().
        c.w_codsede = 0;
        c.w_dscsede = "";
        c.w_listino = "01";
    }

    // The store's context (customer 1, price list "01") with order `numero` of `anno` to open,
    // on a fixed day.
    static void storeContext(int anno, int numero) {
        // This replaces the clock set in SetUp. It also sets a customer description other than the
        // clienti row's. codsede and dscsede keep their SetUp values.
        clock_::setFixed(QDateTime(QDate(2026, 5, 4), QTime(9, 0)));
        ModuleContext& c = ctx();
        c.w_codcliente = 1;
        c.w_dsccliente = QStringLiteral("MARKET CENTRALE");
        c.w_listino = QStringLiteral("01");
        c.w_anno = anno;
        c.w_numero = numero;
    }

    void exec(const QString& sql, const QVariantList& params = {}) const {
        QString error;
        // The ASSERT returns only from this helper, not from the calling test.
        ASSERT_TRUE(db->exec(sql, params, &error)) << error.toStdString();
    }
    QVariant field(const QString& sql, const QVariantList& params = {}) const {
        return db->scalar(sql, params);
    }
    int count(const QString& sql, const QVariantList& params = {}) const {
        // A null result, for example max over no rows, converts to 0.
        return field(sql, params).toInt();
    }

    // Adds a header with the number given (not through the numbering) and returns its key.
    orders::OrderKey header(qint32 anno, qint32 numero, const QVariant& state = "I",
                            const QString& codlis = "01") const {
        // The function returns a value, so EXPECT is used here, since gtest's ASSERT needs a void
        // function. A failed insert still returns the key of an order that does not exist.
        EXPECT_TRUE(db->exec(
            "INSERT INTO testa ([anno], [numero], [dataor], [cliente], [dsccliente], [codsede], "
            "[dscsede], [codlis], [fl3ts]) VALUES (?, ?, '2026-03-01', 1, 'MARKET ROSSI', 0, ' ', "
            "?, ?)",
            {anno, numero, codlis, state}));
        return {anno, numero};
    }

    // A line with every field given.
    struct LineRow {
        // bns is a QVariant so that a test can store a line with no number.
        QVariant bns = 1;
        int articoli = 1;
        QString descrizione = QStringLiteral("ARTICOLO");
        QVariant eanrig = QStringLiteral("8000000000001");
        QString unitam = QStringLiteral("CT");
        double imballo = 6;
        double prezzo = 1;
        double iva = 10;
        double quantita = 1;
        double colli = 6;
        double totrig = 6;
    };
    void line(int anno, int numero, const LineRow& r) const {
        exec(
            "INSERT INTO movimenti ([bannoc], [bnumer], [bns], [bdator], [articoli], [eanrig], "
            "[descrizione], "
            "[unitam], [imballo], [prezzo], [iva], [quantita], [Colli], [totrig]) "
            "VALUES (?, ?, ?, '2026-03-01', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {anno, numero, r.bns, r.articoli, r.eanrig, r.descrizione, r.unitam, r.imballo,
             r.prezzo, r.iva, r.quantita, r.colli, r.totrig});
    }
    // A line of article 100; pieces = packs x per pack, amount = price x pieces.
    void line(const orders::OrderKey& k, const QVariant& bns, const QString& ean,
              const QString& descr, const QString& unit, double perPack, double price, double packs,
              double iva = 22) const {
        // Worked example: perPack 6, price 1.5 and packs 2 give quantita 2, colli 12 and totrig
        // 18. iva defaults to 22 here, while LineRow's default is 10.
        line(k.anno, k.numero,
             {.bns = bns,
              .articoli = 100,
              .descrizione = descr,
              .eanrig = ean,
              .unitam = unit,
              .imballo = perPack,
              .prezzo = price,
              .iva = iva,
              .quantita = packs,
              .colli = packs * perPack,
              .totrig = price * packs * perPack});
    }

    struct ArticleRow {
        int codart = 1;
        QString desart = QStringLiteral("ARTICOLO");
        QString umart = QStringLiteral("CT");
        QVariant imbart = 6.0;
        QVariant przart = 1.5;
        QVariant ivart = 10;
        QString ea1art = QStringLiteral("0000000000000");
        QString tipges = QStringLiteral("M");
        QVariant colli = {};  // the scratch packs column
        QString marchio = {};
        QString desgru = QStringLiteral("DROGHERIA");
    };
    void article(const ArticleRow& a) const {
        exec(
            "INSERT INTO articolo (codart, desart, umart, imbart, przart, ivart, ea1art, tipges, "
            "Colli, marchio, "
            "desgru, stato, desfor) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'A', 'FORNITORE')",
            {a.codart, a.desart, a.umart, a.imbart, a.przart, a.ivart, a.ea1art, a.tipges, a.colli,
             a.marchio, a.desgru});
    }
    void ean(const QString& eanare, int codare) const {
        exec("INSERT INTO codean (eanare, codare) VALUES (?, ?)", {eanare, codare});
    }

    std::optional<platform::Database> db;
};

// Texts of one column of a grid, top to bottom.
inline QStringList column(const QTableWidget* t, int col) {
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->item(r, col) ? t->item(r, col)->text() : QString());
    return out;
}

inline void clickCell(QTableWidget* t, int row, int col, bool twice = false) {
    // The click lands at the centre of the cell's rectangle in viewport coordinates, so the cell
    // has to be scrolled into view for the click to reach it.
    t->setCurrentCell(row, col);
    const QPoint p = t->visualRect(t->model()->index(row, col)).center();
    if (twice) {
        // With twice set, a plain click goes first and a double click follows at the same point.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, p);
    } else {
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, p);
    }
}

}  // namespace orders_test
