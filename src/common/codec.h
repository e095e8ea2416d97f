#pragma once
// Windows-1252: the one-byte code of every file exchanged with terminals, servers and other
// programs.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace cp1252 {
QString decode(QByteArrayView bytes);
// Characters with no Windows-1252 byte become '?'.
QByteArray encode(const QString& text);
}  // namespace cp1252
