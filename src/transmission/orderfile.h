#pragma once
// The order file sent to the distribution centre: one 42-byte record per order line, Windows-1252,
// CR LF after each record, no header or trailer.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

#include "orders/orderstore.h"
#include "platform/database.h"

namespace transmission {

// drive + "\omba\ordini.dat": the only pending order file the program writes.
QString orderFilePath(const QString& drive);

// Why the order cannot become the file, naming the line at fault; empty when every line fits the
// centre's record (3-digit order number, 7-digit thousandths of a pack, 13-digit EAN).
QString checkOrder(qint32 numero, const QVector<orders::Line>& lines);

// The EAN field of a record: the stored 13 digits, or five blanks and the last eight digits when
// they start with "00000". An empty, blank or all-zero `eanrig` is a line without EAN; fewer than
// 13 digits get leading zeros. Nothing when `eanrig` is not a number of at most 13 digits.
std::optional<QString> eanField(const QString& eanrig);

// The file of lines that passed checkOrder, in the order given, written on `written`.
QByteArray orderFileBytes(qint32 numero, const QDate& written, const QVector<orders::Line>& lines);

// The lines of an order in the order of the file: by merchandise group without regard to case,
// then by line number.
QVector<orders::Line> orderFileLines(const platform::Database& db, const orders::OrderKey& key,
                                     QString* error = nullptr);

enum class WriteOutcome {
    Written,
    Refused,     // the order does not fit the record
    NotRead,     // the order's lines could not be read (a damaged database ...)
    NotWritten,  // the file could not be written
};
struct WriteResult {
    WriteOutcome outcome = WriteOutcome::NotWritten;
    QString text;  // the refusal or the failure; empty when written
};

// Checks the order and writes its file at the native `path` (dated today). A refusal or a read
// failure leaves an earlier file at `path` as it was.
WriteResult writeOrderFile(const platform::Database& db, const orders::OrderKey& key,
                           const QString& path);

}  // namespace transmission
