#pragma once
// Windows-1252: the one-byte code of every file exchanged with terminals, servers and other
// programs.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace cp1252 {
QString decode(QByteArrayView bytes);
// The same, padded with blanks to `width` characters when the bytes are fewer.
QString decode(QByteArrayView bytes, qsizetype width);
// Characters with no Windows-1252 byte become '?'.
QByteArray encode(const QString& text);
}  // namespace cp1252
