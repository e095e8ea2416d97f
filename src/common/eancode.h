#pragma once
// What an EAN is equal to, what stands for no EAN, and how a `codean` row names its article: one
// definition of each, for the readers of EANs to share rather than spell out again.
//
// EAN columns are TEXT COLLATE NOCASE, so two EANs are one when SQLite's NOCASE says so: the 26
// ASCII capitals fold to lower case, every other byte (accented letters, "ß", a byte-order mark,
// bytes that are no UTF-8) compares as it is, and the comparison stops at a NUL that both texts
// hold in the same place, the lengths still having to agree.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace eancode {

// The EAN a writer stores for none.
inline const char* const kNoEan = "0000000000000";

// Whether a read EAN stands for none: empty, or nothing but blanks and zeros (13 blanks,
// "0000000000000", a field of blanks and zeros). A reader that asks this (the order imports, the
// promotion loads) skips such a code rather than look it up; one that does not (the inventory's
// counts, an EAN linked by hand) seeks the code as it stands.
bool isNoEan(QStringView ean);

// The SQL condition that holds when `column` is no EAN as isNoEan() has it (NULL too).
inline QString noEanSql(const QString& column) {
    return QStringLiteral("trim(ifnull(%1, ''), ' 0') = ''").arg(column);
}

// A byte as NOCASE compares it.
inline char foldedByte(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Whether two EANs (their UTF-8 bytes as stored) are one EAN for the column.
bool same(QByteArrayView a, QByteArrayView b);
inline bool same(QStringView a, QStringView b) { return same(a.toUtf8(), b.toUtf8()); }

// The key of an EAN for a hash or a map: equal keys exactly when same() holds.
QByteArray key(QByteArrayView utf8);
inline QByteArray key(QStringView ean) { return key(ean.toUtf8()); }
// key() into `into`, whose room is kept from one call to the next.
void keyInto(QByteArrayView utf8, QByteArray& into);

// The rows of `codean` (alias "c"), each joined to the article of `articolo` (alias "a") it
// names: `codare` rounded to a whole, as dbcolumn::whole reads it; a code no article has leaves
// the article's columns NULL.
inline const char* const kArticleJoin =
    "codean c LEFT JOIN articolo a ON a.[codart] = CASE WHEN typeof(c.[codare]) = 'integer' "
    "THEN c.[codare] ELSE CAST(round(c.[codare]) AS INTEGER) END";

}  // namespace eancode
