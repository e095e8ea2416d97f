#pragma once
// The two Courier reports of the article side, which share their columns: the price list from one
// article code to another, and the print of a cooperative article file (63-character records).
// Both take 65 detail lines a page and start a new page only when another line follows.
#include <QDate>
#include <QList>
#include <QString>

#include "platform/database.h"
#include "platform/printer.h"

namespace articleprints {

inline constexpr int kLinesPerPage = 65;

// " Codice            Descrizione              U.M.  Imb.  Iva     Prezzo     Codice Ean".
QString columnHeader();

// The texts of one detail line; each is cut or padded to its columns.
struct ArticleLine {
    QString code;         // 1-6, right-aligned
    QString description;  // 8-37
    QString unit;         // 46-47, right-aligned
    QString pack;         // 51-53, right-aligned
    QString vat;          // 57-58, right-aligned
    QString price;        // 64-70, right-aligned
    QString ean;          // 75-87
};
// The line padded with blanks to `width` characters (87 for the price list, 130 for the file).
// A value longer than its right-aligned field keeps its leftmost characters.
QString articleLine(const ArticleLine& line, int width);

// ---- the price list
struct PriceListHeader {
    QString fromText, toText;  // the boxes as typed: the title repeats them
    QString cooperativeName;   // second and third header lines
    QString cooperativeTown;
    QDate today;
};
// The title line of a page, at most `columns` characters when it is given: the blanks before the
// page number shrink (to one) so that the number stays on the page.
QString priceListTitle(const PriceListHeader& h, int page, int columns = 0);
// Prints the articles whose code lies between the numbers of the two boxes, in code order, the
// price as stored ("##0.000"); an empty field prints as blanks. No article in the range gives the
// header page alone. False (nothing printed) when the database fails.
bool printPriceList(const platform::Database& db, const PriceListHeader& h, platform::PrintJob& job,
                    platform::PrintOutcome* outcome, QString* error);

// ---- the cooperative article file
// One detail line (130 characters) of a 63-character record: the price is the 7-digit number
// grouped in thousands ("###,###"), blank for zero.
QString variationLine(const QByteArray& record);
// Prints every record of the file's lines and ends the document.
platform::PrintOutcome printVariations(const QList<QByteArray>& records, const QDate& today,
                                       platform::PrintJob& job);

}  // namespace articleprints
