#pragma once
// The wholesaler's dated files and the tables they land on, for the load, offer and window tests.
#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/database.h"

namespace testing_go {

// Lines of the three files; every field is written as given, cut or padded to its width.
QByteArray articleLine(const QString& code, const QString& desart, const QString& ean,
                       const QString& iva = QStringLiteral("22"),
                       const QString& imbart = QStringLiteral("  6"));
QByteArray eanLine(const QString& code, const QString& ean);
QByteArray priceLine(const QString& code, const QString& price, const QString& retail);
// An offer line: promotion number (6), sell-in from/to, sell-out from/to (8 each), article code
// (9), cost and price (13 each).
QByteArray offerLine(const QString& numero, const QString& sellInFrom, const QString& sellInTo,
                     const QString& sellOutFrom, const QString& sellOutTo, const QString& code,
                     const QString& cost, const QString& price);

// Articles before a wholesaler run (see wholesaler_fixture.cpp), and the day's files that go with
// them: a price changed, one unchanged, one missing from the price file, a new article, one at
// price 0, one the article file drops.
void seedWholesalerArticles(const platform::Database& db);
QByteArray fixtureArticles();
QByteArray fixtureEans();
QByteArray fixturePrices();

// Two promotions of an earlier import, with a quantity typed on a line.
void seedPromotions(const platform::Database& db);
// Promotions and offer fields of the articles, as text: the tables an offer import touches.
QStringList promotionSnapshot(const platform::Database& db);

}  // namespace testing_go
