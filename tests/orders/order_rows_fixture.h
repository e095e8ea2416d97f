/*
 * Gives each test a newly opened main database, then writes its rows through thin insert helpers.
 * SetUp runs the base fixture's setup first and then opens the database into m_db, so every helper
 * except the static storeContext needs SetUp to have succeeded. header, line, article and ean each
 * write one row into testa, movimenti, articolo or codean. They take their values from defaults
 * that a test overrides field by field. exec and count are the checks around those rows.
 */
#pragma once
// A fresh main database with helpers that write the order, article and price-change rows the
// entry, print and deletion tests start from.
#include <QSqlRecord>
#include <QVariant>
#include <optional>

#include "common/clock.h"
#include "common/context.h"
#include "common/db.h"
#include "platform/database.h"
#include "support/fixture.h"

namespace testing_go {

class OrderRowsTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        QString error;
        // On failure db::main fills error, and the ASSERT stops SetUp before any helper can
        // dereference the empty optional.
        m_db = db::main(&error);
        ASSERT_TRUE(m_db) << error.toStdString();
    }
    const platform::Database& db() const { return *m_db; }

    // The store's context (customer 1, price list "01") with order `numero` of `anno` to open,
    // on a fixed day.
    static void storeContext(int anno, int numero) {
        // A fixed clock makes anything that reads the current time see the same moment on every
        // run.
        clock_::setFixed(QDateTime(QDate(2026, 5, 4), QTime(9, 0)));
        // ctx() hands back a reference, so these assignments change the context seen by every
        // later call in the test.
        ModuleContext& c = ctx();
        c.w_codcliente = 1;
        c.w_dsccliente = QStringLiteral("MARKET CENTRALE");
        c.w_listino = QStringLiteral("01");
        c.w_anno = anno;
        c.w_numero = numero;
    }

    void exec(const QString& sql, const QVariantList& params = {}) const {
        QString error;
        // An ASSERT inside a void helper only returns from the helper, and the calling test
        // carries on after a failed statement.
        ASSERT_TRUE(m_db->exec(sql, params, &error)) << error.toStdString();
    }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) const {
        return m_db->scalar(sql, params);
    }
    int count(const QString& sql, const QVariantList& params = {}) const {
        // toInt turns a null or non-numeric result into 0, so a missing row counts as zero.
        return scalar(sql, params).toInt();
    }

    // The date, customer 1, site 0 and price list "01" are fixed, and only the key and state vary.
    void header(int anno, int numero, const QVariant& state = QStringLiteral("I")) const {
        exec(
            "INSERT INTO testa (anno, numero, dataor, cliente, dsccliente, codsede, dscsede, "
            "codlis, fl3ts) "
            "VALUES (?, ?, '2026-03-14', 1, 'MARKET CENTRALE', 0, ' ', '01', ?)",
            {anno, numero, state});
    }
    // The defaults agree with each other: colli 6 is quantita 1 × imballo 6, and totrig 6 is
    // prezzo 1 × colli 6. line writes the fields as given, so a test that changes one field must
    // change the others itself.
    struct LineRow {
        int bns = 1;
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
            "INSERT INTO movimenti (bannoc, bnumer, bns, bdator, articoli, eanrig, descrizione, "
            "unitam, imballo, "
            "prezzo, iva, quantita, Colli, totrig) VALUES (?, ?, ?, '2026-03-14', ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?)",
            {anno, numero, r.bns, r.articoli, r.eanrig, r.descrizione, r.unitam, r.imballo,
             r.prezzo, r.iva, r.quantita, r.colli, r.totrig});
    }
    struct ArticleRow {
        int codart = 1;
        QString desart = QStringLiteral("ARTICOLO");
        QString umart = QStringLiteral("CT");
        // These fields are QVariant so that a test can bind NULL or a value of another type.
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
        // Nothing checks that codare names an existing article, so a test can leave an EAN whose
        // article is missing.
        exec("INSERT INTO codean (eanare, codare) VALUES (?, ?)", {eanare, codare});
    }

    std::optional<platform::Database> m_db;
};

}  // namespace testing_go
