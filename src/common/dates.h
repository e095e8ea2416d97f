#pragma once
// Dates typed and shown as dd/mm/yyyy, stored as ISO text.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace dates {

// "dd/mm/yyyy" (also d/m/yyyy, two-digit years 00-29 -> 20xx, 30-99 -> 19xx). Invalid on failure.
QDate parseDmy(const QString& text);
// "dd/mm/yyyy"; empty for an invalid date.
QString formatDmy(const QDate& d);
// VB Format of a date or time with the patterns the program uses: "dd/mm/yyyy", "yyyymmdd",
// "ddmmyy", "hh:mm:ss", "hh.mm", "yyyy", "mm" ... (m/mm after h is minutes, as in VB).
QString format(const QDateTime& t, const QString& pattern);
QString format(const QDate& d, const QString& pattern);

// Storage: "YYYY-MM-DD" for a date, "YYYY-MM-DD HH:MM:SS" for a date and time; NULL when invalid.
QVariant toDb(const QDate& d);
QVariant toDbDateTime(const QDateTime& t);
// Reads either stored form (or a dd/mm/yyyy text); invalid for NULL or unreadable text.
QDate fromDb(const QVariant& v);
QDateTime fromDbDateTime(const QVariant& v);

}  // namespace dates
