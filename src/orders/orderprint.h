#pragma once
// The printed order: a fixed-column report in "courier new", 65 lines a page, the page header
// repeated on every page, articles re-priced by the last price-list load in bold with their
// percentage, and the totals at the end. Built as pages of positioned items on a PrintJob.
#include <QDate>
#include <QString>

#include "orders/orderstore.h"
#include "platform/database.h"
#include "platform/printer.h"

namespace orders {

inline constexpr int kPrintLinesPerPage = 65;

// What the page header shows besides the lines.
struct OrderPrintInput {
    OrderKey key;
    QString dateText;  // the order's date, printed in 10 characters
    qint32 customerCode = 0;
    QString customerName;  // printed in 35 characters
    QString siteName;      // printed in 35 characters
    QDate today;           // "Richiesta il"
};

// The header of the order as the open editor shows it: customer and site from the module
// context, the date from the stored header (the context's date text when there is no header).
OrderPrintInput orderPrintInput(const platform::Database& db, const OrderKey& key);

// ---- the texts of the report
// The column heading (120 characters).
QString orderPrintHeading();
// "        Ordine numero N Anno Y del <date>        Richiesta il dd/mm/yyyy         Pag. P".
QString orderPrintOrderLine(const OrderPrintInput& in, int page);
// "Cliente:--code--name site" on the first page, "Cliente:  name  site" on the others.
QString orderPrintCustomerLine(const OrderPrintInput& in, bool firstPage);
// One order line; `percent` stands between the price and the amount (empty on unmarked lines).
// A number wider than its column is printed whole, pushing the rest of the line to the right.
QString orderPrintLine(const Line& line, const QString& percent);
// The percentage text of a line and whether it is printed bold: bold when `variazioni` holds the
// article with a `perc` above 0, the text being `perc` formatted "###".
struct PriceChange {
    bool bold = false;
    QString percent;
};
PriceChange priceChange(const platform::Database& db, qint32 articoli);

// Prints every line of the order, in line order, and ends the document. Returns false, printing
// nothing, when the order has no line or the database fails (`error` says which); otherwise the
// outcome of the document says where it went.
bool printOrder(const platform::Database& db, const OrderPrintInput& in, platform::PrintJob& job,
                platform::PrintOutcome* outcome = nullptr, QString* error = nullptr);

// ---- the older editor's print: the same pages with a 118-character line of its own, the
// customer without its code, and no price-change marks
QString olderPrintHeading();  // 120 characters
QString olderPrintCustomerLine(const OrderPrintInput& in, bool firstPage);
// One order line; a number wider than its column is printed whole.
QString olderPrintLine(const Line& line);
// As printOrder, in the older layout.
bool printOlderOrder(const platform::Database& db, const OrderPrintInput& in,
                     platform::PrintJob& job, platform::PrintOutcome* outcome = nullptr,
                     QString* error = nullptr);

}  // namespace orders
