#pragma once
// The inventory report: a page header on every page, one fixed-column line per row in
// "courier new", a new page after every 65 rows, the quantity totals, one line per VAT rate with
// tax, and the grand totals.
#include <QString>
#include <QVector>

#include "common/numbers.h"
#include "inventory/inventorydb.h"
#include "inventory/storerecord.h"
#include "platform/printer.h"

namespace inventory {

inline constexpr int kReportRowsPerPage = 65;

struct ReportInput {
    qint32 codfat = 0;   // first page: "Cliente:" code
    QString dsccliente;  // first page: name, 35 characters
    int anno = 0;        // every page
    int mese = 0;
    StoreRecord datiazi;  // later pages: fields 1, 2 and 3
};

// The column title (121 characters).
QString reportTitleLine();
// "                Inventario     mese  M  Anno  Y                  Pag. P".
QString reportMonthLine(int mese, int anno, int page);
// One row (118 characters; a number wider than its column is printed whole).
QString reportRowLine(const Row& row);

struct ReportResult {
    num::Currency amount;  // the report amount: what txttot shows
    platform::PrintOutcome outcome;
};

// Prints `rows` in their order and ends the document. The VAT buckets of state() are emptied
// first and filled through calc_iva, one call per row.
ReportResult printInventory(platform::PrintJob& job, const QVector<Row>& rows,
                            const ReportInput& in);

}  // namespace inventory
