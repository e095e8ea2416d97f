/*
 * Reads and writes dates as dd/mm/yyyy for display and as ISO text for storage. fromDbDateTime
 * accepts either stored form and falls back to parseDmy, and fromDb keeps only its date.
 */
#include "common/dates.h"

#include <QStringList>

namespace dates {

QDate parseDmy(const QString& text) {
    // The text needs exactly three parts, with only digits in each: at most two for the day and
    // month, and at most four for the year.
    const QStringList parts = text.trimmed().split('/');
    if (parts.size() != 3) return {};
    int v[3];
    for (int i = 0; i < 3; ++i) {
        const QString p = parts[i].trimmed();
        const int maxLen = i == 2 ? 4 : 2;
        if (p.isEmpty() || p.size() > maxLen) return {};
        for (QChar c : p)
            if (c < '0' || c > '9') return {};
        v[i] = p.toInt();
    }
    const int yearLen = parts[2].trimmed().size();
    // A three-digit year is refused. One or two digits pivot at 30: "5/3/24" gives 5 March 2024
    // and "5/3/30" gives 1930. QDate rejects a day that does not exist, such as 31/02.
    if (yearLen == 3) return {};
    int year = v[2];
    if (yearLen <= 2) year += year < 30 ? 2000 : 1900;
    return QDate(year, v[1], v[0]);
}

QString formatDmy(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString format(const QDateTime& t, const QString& pattern) {
    if (!t.isValid()) return {};
    const QDate d = t.date();
    const QTime tm = t.time();
    QString out;
    bool afterHour = false;  // VB: m right after an hour means minutes
    // The pattern is read as runs of one letter, without regard to case. A run of two or more pads
    // to two digits, so "d" on day 5 gives "5" and "dd" gives "05".
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        int n = 1;
        while (i + n < pattern.size() && pattern[i + n].toLower() == c) ++n;
        auto two = [&](int value, int count) {
            return count >= 2 ? QString::number(value).rightJustified(2, '0')
                              : QString::number(value);
        };
        if (c == 'd') {
            out += two(d.day(), n);
            afterHour = false;
        } else if (c == 'm') {
            // An hour run followed by only literal characters keeps afterHour set, so in "hh.mm"
            // at 09:05 the "mm" gives minutes: "09.05". Any other letter run resets afterHour, so
            // in "dd/mm" the "mm" gives the month.
            out += two(afterHour ? tm.minute() : d.month(), n);
            afterHour = false;
        } else if (c == 'y') {
            // "yyy" and longer give four digits. "y" and "yy" give the last two, so 2024 becomes
            // "24".
            out += n >= 3 ? QString::number(d.year()).rightJustified(4, '0')
                          : QString::number(d.year() % 100).rightJustified(2, '0');
            afterHour = false;
        } else if (c == 'h') {
            out += two(tm.hour(), n);
            afterHour = true;
        } else if (c == 'n') {
            out += two(tm.minute(), n);
            afterHour = false;
        } else if (c == 's') {
            out += two(tm.second(), n);
            afterHour = false;
        } else {
            // Any other run, letters or punctuation, is copied as written.
            out += pattern.mid(i, n);
        }
        i += n;
    }
    return out;
}

QString format(const QDate& d, const QString& pattern) {
    // A plain date is formatted at midnight, so hour and minute patterns give zeros.
    return d.isValid() ? format(QDateTime(d, QTime(0, 0)), pattern) : QString();
}

QVariant toDb(const QDate& d) {
    return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant();
}

QVariant toDbDateTime(const QDateTime& t) {
    return t.isValid() ? QVariant(t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant();
}

QDateTime fromDbDateTime(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    switch (v.typeId()) {
        case QMetaType::QDateTime:
            return v.toDateTime();
        case QMetaType::QDate:
            return QDateTime(v.toDate(), QTime(0, 0));
        default:
            break;
    }
    const QString s = v.toString().trimmed();
    // A stored date is ten characters with '-' at index 4, as written by toDb.
    if (s.size() == 10 && s[4] == '-') {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    if (s.size() >= 19 && s[4] == '-') {
        // Only the first 19 characters are read, and the blank between the date and the time is
        // replaced with 'T' so the text parses as ISO.
        QString iso = s.left(19);
        iso[10] = 'T';
        const QDateTime t = QDateTime::fromString(iso, Qt::ISODate);
        if (t.isValid()) return t;
        return {};
    }
    const QDate d = parseDmy(s);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

// An unreadable value gives an invalid date-time, and its date is invalid too.
QDate fromDb(const QVariant& v) { return fromDbDateTime(v).date(); }

}  // namespace dates
