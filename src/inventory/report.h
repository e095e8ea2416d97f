#pragma once
// The inventory report: a page header on every page, one fixed-column line per row in
// "courier new", a new page after every 65 rows, the quantity totals, one line per VAT rate with
// tax, and the grand totals.
#include <QString>
#include <QVector>
#include <optional>

#include "common/numbers.h"
#include "inventory/inventorydb.h"
#include "inventory/storerecord.h"
#include "platform/printer.h"

namespace inventory {

inline constexpr int kReportRowsPerPage = 65;

struct ReportInput {
    qint32 codfat = 0;   // editor's report, first page: "Cliente:" code
    QString dsccliente;  // editor's report, first page: name, 35 characters
    int anno = 0;        // every page
    int mese = 0;
    StoreRecord datiazi;  // customer line from fields 1, 2 and 3 (editor's report: later pages)
};

// The column title (121 characters).
QString reportTitleLine();
// "                Inventario     mese  M  Anno  Y                  Pag. P".
QString reportMonthLine(int mese, int anno, int page);
// One row (118 characters; a number wider than its column is printed whole).
QString reportRowLine(const Row& row);

// The print window's row: the article code right-aligned in the code column and the description
// right-aligned in its 30 (each cut to its first characters).
QString reportCodeRowLine(const Row& row);

struct ReportResult {
    num::Currency amount;  // the report amount: what txttot shows
    platform::PrintOutcome outcome;
};

// Prints `rows` in their order and ends the document. The VAT buckets of state() are emptied
// first and filled through calc_iva, one call per row.
ReportResult printInventory(platform::PrintJob& job, const QVector<Row>& rows,
                            const ReportInput& in);

// The generic editor's report: the store record's customer line on every page, each row's VAT
// at its own rate (rowVat) into one VAT total, no rate lines; the buckets are not touched.
// "Totale generale" is the amount plus that total, rounded to two decimals.
ReportResult printGenericInventory(platform::PrintJob& job, const QVector<Row>& rows,
                                   const ReportInput& in);

// The print window's report: as the generic one, with the article code and the description
// right-aligned on each row, rows in regular weight on every page, a short header (month line
// and column titles) on later pages and one "Totale Colli" over every row.
ReportResult printMonthInventory(platform::PrintJob& job, const QVector<Row>& rows,
                                 const ReportInput& in);

// The print window's report of (anno, mese) from the inventory database, with the store record
// read afresh. A database that cannot be read gives `error` and prints nothing.
std::optional<ReportResult> printMonth(platform::PrintJob& job, int anno, int mese,
                                       QString* error = nullptr);

}  // namespace inventory
