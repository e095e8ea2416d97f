#pragma once
// Deletion of the orders of one year whose numbers lie in a range (both ends included).
#include <QString>
#include <optional>

#include "platform/database.h"

namespace orders {

struct OrderRange {
    qint32 year = 0;
    double first = 0;  // the boxes' numbers as typed (Val), compared as numbers
    double last = 0;
};

// Reads the three boxes. Returns the message to show when the range cannot be used, in the order
// the checks are made: first number 0, last number 0, first above last, year missing or not a
// whole number of digits ("20x6").
std::optional<QString> checkOrderRange(const QString& year, const QString& first,
                                       const QString& last, OrderRange* range);

struct RangeDeletionResult {
    int headers = 0;
    int lines = 0;
};

// Deletes the headers of the range and every line of the range (also lines whose header is
// missing) in one transaction: on failure nothing is deleted and `error` says why.
bool deleteOrderRange(const platform::Database& db, const OrderRange& range,
                      RangeDeletionResult* done, QString* error = nullptr);

}  // namespace orders
