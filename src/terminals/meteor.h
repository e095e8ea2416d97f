#pragma once
// The METEOR terminal's article file, in the METEOR article record: written from the article
// master (one record per EAN of a warehouse article) or from an article list (EAN and description
// by position).
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <functional>

#include "platform/database.h"

namespace terminals::meteor {

inline const char* const kArticleFile = "c:\\meteor\\articoli.dat";
// The bar of the list window runs from 0 to this.
inline constexpr int kListBarMax = 30002;

// The bar's step for `records` records (30000 / records to four decimals) and its value after one
// more record: rounded, back to 0 past 30000.
double barStep(qsizetype records);
int barAfter(int bar, double step);

// The largest article code the record's six digits hold.
inline constexpr qint64 kMaxArticleCode = 999999;

struct ArticleFileProgress {
    int total = 0;  // records to write
    int done = 0;   // records written so far
    int bar = 0;    // what the bar shows
};
struct ArticleFileResult {
    int written = 0;
    QStringList leftOut;  // the codes above kMaxArticleCode, whose rows are not written
    QString error;        // set when the file could not be written or the tables read
    bool ok() const { return error.isEmpty(); }
};
// Writes the article file at `nativePath` (folder made, any file there replaced): one record per
// `codean` row of a warehouse article ("M", any case), by EAN then row; a missing `codare` is
// code 0, missing fields are blank or 0. `progress` gets the total first (done 0), then each
// record. The file is put in place only whole: on an error an earlier file stays as it was.
ArticleFileResult writeArticleFile(
    const platform::Database& db, const QString& nativePath,
    const std::function<void(const ArticleFileProgress&)>& progress = {});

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
