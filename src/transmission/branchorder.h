#pragma once
// The order file of another point of sale, turned into a new order of this store.
//
// Each line is a record of 49 bytes (shorter ones padded with blanks, longer ones cut): one header
// record "A" (day and month "dd/mm/" at 2-7, customer at 10-14, site at 15-16), then line records
// (kind at 1; code field at 2-14, the article code of a "C" line at 10-14; packs at 15-19).
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

#include "orders/orderimport.h"
#include "orders/orderstore.h"
#include "platform/database.h"

namespace transmission {

struct BranchLine {
    int fileLine = 0;   // 1-based line of the file
    char kind = ' ';    // 'B' by EAN, 'C' by article code, anything else: article code 0
    QString code;       // positions 2-14 as they are
    qint32 codart = 0;  // the article code of a "C" line
    qint32 packs = 0;
};

struct BranchOrder {
    QDate dataor;  // day and month of the file, the year given to the reader
    qint32 cliente = 0;
    qint16 codsede = 0;
    QVector<BranchLine> lines;
    int records = 0;  // records read, header included (blank lines are not records)
};

// Reads a branch order file dated in `year`. The file is refused (nothing, `error` naming the
// line) when it is empty, when its first record is not the only "A" record, or when a number or
// the date is not what the format asks. Blank lines are skipped.
std::optional<BranchOrder> readBranchOrder(const QByteArray& bytes, int year, QString* error);

// The progress step per line record (the import writer's rule) and the bar's maximum.
inline constexpr int kProgressMax = orders::import::kProgressMax;
int progressStep(int records);

// Writes the order as a new order of `year` (its number taken when written) in one transaction:
// the header with the file's customer and site, one line per line record numbered 1..n, each
// article found through codean (B) or by code (C). `progress` receives the bar's position after
// each line record. Returns the order written, or nothing with `error` set (nothing written).
std::optional<orders::OrderKey> writeBranchOrder(const platform::Database& db,
                                                 const BranchOrder& order, qint32 year,
                                                 const QString& codlis,
                                                 const std::function<void(int)>& progress,
                                                 QString* error);

}  // namespace transmission
