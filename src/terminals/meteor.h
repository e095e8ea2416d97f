#pragma once
// The METEOR terminal's article file written from an article list (EAN and description by
// position), in the METEOR article record.
#include <QByteArray>
#include <QList>
#include <functional>

namespace terminals::meteor {

inline const char* const kArticleFile = "c:\\meteor\\articoli.dat";
// The bar of the list window runs from 0 to this.
inline constexpr int kListBarMax = 30002;

struct ListProgress {
    int done = 0;  // lines converted so far
    int bar = 0;   // what the bar shows
};
// One METEOR record per list line, in list order: the EAN field with zeros in place of its leading
// blanks, the description field, then "000", "00000" and "000000". `progress` receives each step;
// `lastEanField` the last line's EAN field as read.
QList<QByteArray> recordsFromList(const QList<QByteArray>& listLines,
                                  const std::function<void(const ListProgress&)>& progress = {},
                                  QByteArray* lastEanField = nullptr);

}  // namespace terminals::meteor
