#pragma once
// Rows of the article tables for the article-side tests.
#include <QString>
#include <QVariant>

#include "platform/database.h"

namespace articles_test {

struct Article {
    qint32 codart = 0;
    QString desart{};
    QString desgru{};
    QString dessot{};
    double przart = 0;
    QString desfor{};
    QString ea1art{};
    double imbart = 1;
    int ivart = 10;
    QString umart = QStringLiteral("CT");
    QString tipges = QStringLiteral("M");
    QString stato = QString();
    QVariant colli{};
};

// The main database of the test's root (created with its schema).
platform::Database mainDb();
void addArticle(const platform::Database& db, const Article& a);
void addEan(const platform::Database& db, const QString& ean, qint32 codart,
            const QString& statoe = QString());
// The same article as a row of the copy table, with one of its EANs.
void addCopyRow(const platform::Database& db, const Article& a, const QString& eanare,
                const QVariant& colli);
void addList(const platform::Database& db, const QString& codlis, const QString& description,
             const QString& from, const QString& to);
// Fills the test's root with the demo store (tests/fixtures/demo-root.py): the store's record,
// sites, units, price lists, `articles` articles with their EANs and three orders of this year.
// Empty, or why it failed.
QString fillDemoStore(const QString& root, int articles = 400);
// `Colli` of an article (invalid QVariant when Null).
QVariant quantity(const platform::Database& db, qint32 codart);

}  // namespace articles_test
