#pragma once
// "Today" and "now" for every rule that depends on the date; tests fix them.
#include <QDate>
#include <QDateTime>

namespace clock_ {
QDateTime now();
QDate today();
// Fixes the clock at `t` (an invalid value returns to the system clock).
void setFixed(const QDateTime& t);
}  // namespace clock_
