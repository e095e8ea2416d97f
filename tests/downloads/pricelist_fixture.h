#pragma once
// A distribution centre price list and the tables it lands on, for the load and window tests.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/database.h"

namespace testing_go {

// One line of a centre price list; every field is written as given, cut or padded to its width.
struct ListLine {
    QString code;
    QString desart;
    QString price;  // thousandths
    QString ean;
    QString iva = QStringLiteral("22");
    QString imbart = QStringLiteral("  6");
    QString group = QStringLiteral("BEVANDE");
    QString from = QStringLiteral("01/03/2024");
    QString to = QStringLiteral("31/03/2024");
};
QByteArray listLine(const ListLine& line);
// Lines ended by CR LF.
QByteArray listFile(const QList<QByteArray>& lines);

// The articles, EANs, changes and lists of a previous load (see pricelist_fixture.cpp).
void seedPreviousList(const platform::Database& db);
// The price list that goes with it: new, re-priced, unchanged and dropped articles, codes met
// twice, shared and blank EANs, header and trailer lines, an accented description, a long line.
QByteArray fixtureList();

// Every row of articolo, codean, variazioni and listini, as text, in row order.
QStringList snapshot(const platform::Database& db);
// The rows of one query, each as its values joined by "|" (NULL as "~").
QStringList rows(const platform::Database& db, const QString& sql);

// Seeds the store's database, kills the load of `childTest` past half (killChildPastHalf) and opens
// the database again, which must be whole and hold what it held before (snapshot()). Nothing when
// a check could not be made.
std::optional<platform::Database> reopenAfterKilledLoad(
    const QString& childTest, const QString& root,
    const std::function<void(const platform::Database&)>& seed);

}  // namespace testing_go
