// The order import and the inventory acquisition find one article for one EAN, whatever the
// storage class of `codean.codare`.
#include "inventory/countacquisition.h"
#include "orders/orderimport.h"
#include "support/articles_data.h"
#include "support/fixture.h"

namespace {

class EanArticleTest : public testing_go::RootTest {};

TEST_F(EanArticleTest, OrderImportAndInventoryFindTheSameArticle) {
    platform::Database main = articles_test::mainDb();
    for (const qint32 code : {7, 12, 13})
        articles_test::addArticle(
            main, {.codart = code, .desart = QString("ARTICOLO %1").arg(code), .przart = 1});
    const struct {
        const char* what;
        const char* ean;
        QVariant codare;  // stored as given: the column's INTEGER affinity keeps a REAL or a text
        std::optional<qint32> article;
    } rows[] = {
        {"integer", "8000000000012", 12, 12},
        {"real", "8000000000013", 12.6, 13},
        {"real, half", "8000000000014", 12.5, 13},
        {"text", "8000000000007", "7 pezzi", 7},
        {"no article", "8000000000099", 99, std::nullopt},
        {"null", "8000000000000", QVariant(), std::nullopt},
    };
    QString err;
    for (const auto& r : rows)
        ASSERT_TRUE(main.exec("INSERT INTO codean (eanare, codare) VALUES (?, ?)",
                              {QString(r.ean), r.codare}, &err))
            << err.toStdString();
    // the storage classes the rows stand for
    EXPECT_EQ(main.scalar("SELECT group_concat(t, ' ') FROM (SELECT typeof(codare) t FROM codean "
                          "ORDER BY rowid)")
                  .toString()
                  .toStdString(),
              "integer real real text integer null");

    orders::import::Lookup orders(main);
    inventory::MainArticles inventory(main);
    QHash<QString, int> places;
    for (int i = 0; i < int(std::size(rows)); ++i) places.insert(rows[i].ean, i);
    QVector<std::optional<qint32>> all(int(std::size(rows)));
    // as many EANs as rows: findAll reads the whole table
    ASSERT_TRUE(inventory.findAll(
        places,
        [&](int i, const inventory::EanMatch& m) {
            if (m.article) all[i] = m.article->codart;
        },
        &err))
        << err.toStdString();
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const auto& r = rows[i];
        SCOPED_TRACE(r.what);
        const std::optional<orders::Article> byOrders = orders.articleByEan(r.ean);
        const std::optional<inventory::EanMatch> byInventory = inventory.find(r.ean, &err);
        ASSERT_TRUE(err.isEmpty()) << err.toStdString();
        ASSERT_TRUE(byInventory);
        EXPECT_EQ(byOrders ? std::optional(byOrders->codart) : std::nullopt, r.article);
        EXPECT_EQ(byInventory->article ? std::optional(byInventory->article->codart) : std::nullopt,
                  r.article);
        EXPECT_EQ(all[i], r.article);
        // the code each reads from the row is the one it joined by
        if (r.article) {
            EXPECT_EQ(byInventory->codare, *r.article);
            EXPECT_EQ(orders.eanArticleCode(r.ean), r.article);
        }
    }
}

}  // namespace
