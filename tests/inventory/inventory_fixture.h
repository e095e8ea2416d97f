/*
 * InventoryTest opens the inventory database through db::inventory. It then creates a second
 * database with the articles schema under root()/plano, keeps a writable handle to it, and points
 * the program at it with a setting relative to the root. Tests add rows with row() and article(),
 * whose structs carry defaults so a test names only the fields it varies, and read them back with
 * count() and stored().
 */
#pragma once
// A fresh inventory database and a sibling articles database on disk, the setting that names the
// latter, and helpers that write the rows the inventory tests start from.
#include <QSqlRecord>
#include <optional>

#include "common/db.h"
#include "common/schema.h"
#include "inventory/inventorydb.h"
#include "platform/database.h"
#include "platform/settings.h"
#include "support/fixture.h"

namespace inventory_test {

class InventoryTest : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        QString err;
        auto d = db::inventory(&err);
        ASSERT_TRUE(d) << err.toStdString();
        inv = *d;
        // the sibling program's articles, made here and then opened read only by the program
        const QString file = root() + "/plano/articoli.db";
        {
            // CreateIfMissing makes the file on first open; the schema is created before the
            // setting points the program at the file.
            auto a =
                platform::Database::open(file, platform::Database::Mode::CreateIfMissing, &err);
            ASSERT_TRUE(a) << err.toStdString();
            ASSERT_TRUE(schema::create(*a, schema::articlesTables(), &err)) << err.toStdString();
            articlesWriter = *a;
        }
        // Relative to the root: the same file made above as root()/plano/articoli.db.
        platform::Settings::setValue(platform::Key::InventoryArticlesDb, "plano/articoli.db");
    }

    // The defaults describe one counted piece at 1.0 with VAT 22 in March 2024; an invalid ns
    // binds NULL.
    struct InvRow {
        int anno = 2024;
        int mese = 3;
        QVariant ns = QVariant();
        QString ean = "8000000000001";
        QString descrizione = "ARTICOLO";
        QVariant quantita = 1;
        QVariant prezzo = 1.0;
        QVariant iva = 22;
        QVariant totrig = 1.0;
        // Left invalid, row() stores quantita as Colli too.
        QVariant colli = QVariant();
        QString unitam = "PZ";
    };
    // articolo is always bound as 0 and imballo as 1; the returned rowid is the key stored() looks
    // up. Example: row({.quantita = 3}) stores Colli 3.
    qint64 row(const InvRow& r) const {
        QString err;
        EXPECT_TRUE(inv->exec(
            "INSERT INTO inventario ([anno],[mese],[ns],[articolo],[ean],[descrizione],[unitam],"
            "[imballo],[quantita],[Colli],[prezzo],[iva],[totrig]) VALUES "
            "(?,?,?,0,?,?,?,1,?,?,?,?,?)",
            {r.anno, r.mese, r.ns, r.ean, r.descrizione, r.unitam, r.quantita,
             r.colli.isValid() ? r.colli : r.quantita, r.prezzo, r.iva, r.totrig},
            &err))
            << err.toStdString();
        return inv->scalar("SELECT last_insert_rowid()").toLongLong();
    }

    struct Article {
        QString codice = QString();
        QVariant descrizione = "ARTICOLO DI PROVA";
        QVariant unita = "PZ";
        QVariant iva = 22;
        QVariant costo = 10.0;
        // Five discounts, scontoa first; invalid entries bind NULL.
        QVariantList sconti = {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
    };
    // value(i) yields an invalid QVariant past the end of the list, so a shorter sconti list binds
    // NULL for the missing discounts.
    void article(const Article& a) const {
        QString err;
        EXPECT_TRUE(articlesWriter->exec(
            "INSERT INTO articoli ([codice],[descrizione],[unità_misura],[Iva],[costo],[scontoa],"
            "[sconto1],[sconto2],[sconto3],[sconto4]) VALUES (?,?,?,?,?,?,?,?,?,?)",
            {a.codice, a.descrizione, a.unita, a.iva, a.costo, a.sconti.value(0), a.sconti.value(1),
             a.sconti.value(2), a.sconti.value(3), a.sconti.value(4)},
            &err))
            << err.toStdString();
    }
    // Discounts from the first (scontoa) on; an invalid QVariant is an empty one.
    static QVariantList discounts(std::initializer_list<QVariant> d) {
        // Example: discounts({10, 5}) gives 10, 5 and three invalid entries.
        QVariantList l(d);
        while (l.size() < 5) l << QVariant();
        return l;
    }

    // Reads the first column of the query's result as an int.
    int count(const QString& sql, const QVariantList& params = {}) const {
        return inv->scalar(sql, params).toInt();
    }
    std::optional<QSqlRecord> stored(qint64 id) const {
        return inv->first("SELECT * FROM inventario WHERE rowid = ?", {id});
    }

    std::optional<platform::Database> inv;
    std::optional<platform::Database> articlesWriter;
};

}  // namespace inventory_test
