#pragma once
// The printed offer list of a promotion: a heading on every page (testap2) and a row of ten boxed
// cells for each listed line whose article is in the article master, on a page 450 units wide
// and 650 high.
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

#include "platform/database.h"
#include "platform/printer.h"

namespace promotions {

// What the print reads of a row of the lines window's list.
struct OfferRow {
    QVariant codInt;  // the article code as the line holds it (text)
    QVariant ean, descrizione, costo, przVen, marg;
};

struct OfferHeading {
    qint32 numero = 0;
    QDate data1, data2;  // unset: printed empty
    QString societa;     // after "Societa:", cut to 25 characters
    QDate today;
};

// The print's geometry: a row is 12 high; a row whose top is at 623 or below ends its page.
inline constexpr double kOfferRowHeight = 12;
inline constexpr double kOfferLastRowTop = 623;

// An amount of a cell: blanks that align amounts of up to five integer digits, then "###,##0.00";
// empty for an empty field.
QString offerAmount(const QVariant& v);

// The heading of the current page; leaves the position at the bottom of the column titles.
void testap2(platform::PrintJob& job, const OfferHeading& h);

// Prints the rows in their order and ends the document. Rows whose code is not a whole number or
// not in the article master print nothing and leave no gap; a new page starts only when another
// row follows; no row prints the heading alone. False when the article master cannot be read
// (nothing is printed then).
bool printOffer(const platform::Database& db, const OfferHeading& h, const QVector<OfferRow>& rows,
                platform::PrintJob& job, platform::PrintOutcome* outcome, QString* error);

}  // namespace promotions
