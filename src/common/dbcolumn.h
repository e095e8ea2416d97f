#pragma once
// A column of a statement read as the Qt driver's QVariant would give it, and its failure as the
// driver's would read, for the writers that go through SQLite itself.
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include "platform/database.h"

namespace dbcolumn {

// NULL is a null text.
inline QString text(const platform::Statement& q, int column) {
    return q.isNull(column) ? QString() : QString::fromUtf8(q.utf8(column));
}

// A real rounds to the nearest whole.
inline qint64 whole(const platform::Statement& q, int column) {
    const double real = q.real(column);
    const qint64 whole = q.int64(column);
    return double(whole) == real ? whole : qRound64(real);
}

// The value of a numeric column: NULL, a whole number (qlonglong), a real (double), or the text
// that is no number. SQLite writes a real with its decimal point, so a real that is whole never
// reads as a whole number.
inline QVariant number(const platform::Statement& q, int column) {
    // a number stored as one needs no text
    switch (q.kind(column)) {
        case platform::Statement::Kind::Null:
            return {};
        case platform::Statement::Kind::Integer:
            return QVariant(qlonglong(q.int64(column)));
        case platform::Statement::Kind::Real:
            return QVariant(q.real(column));
        case platform::Statement::Kind::Text:
        case platform::Statement::Kind::Blob:
            break;
    }
    const QByteArrayView shown = q.utf8(column);
    const qint64 whole = q.int64(column);
    if (shown == QByteArray::number(whole)) return QVariant(qlonglong(whole));
    bool isReal = false;
    (void)shown.toDouble(&isReal);
    if (isReal) return QVariant(q.real(column));
    return QVariant(QString::fromUtf8(shown));
}

// The statement's failure named after `table`, as the connection's own failures are. A notice
// about a damaged file stays as it is, and a failure that names a table already is not named
// twice.
inline QString failure(const platform::Database& db, const platform::Statement& q,
                       const QString& table) {
    const QString plain = db.file() + QStringLiteral(": ");
    if (!q.error().startsWith(plain)) return q.error();
    const QString reason = q.error().mid(plain.size());
    if (reason.startsWith(table + QStringLiteral(": "))) return q.error();
    return db.errorText(table, reason);
}

}  // namespace dbcolumn
