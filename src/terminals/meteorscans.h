#pragma once
// The METEOR terminal's two files as orders: EACQ.DAT (its acquisition file) and dati1.dat (its
// article file handed back with the counted quantities), each as a new order or, dati1.dat, as
// lines added to the last order. Every record becomes a line: a code that names no article gives
// the unknown-article line and nothing is printed.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "platform/database.h"
#include "terminals/orderacquisition.h"

namespace terminals::meteor {

// The data files, under the drive, and the names deleted with them (any case, any extension).
inline const char* const kEacqFile = "\\meteor\\eacq.dat";
inline const char* const kEacqPrefix = "eacq";
inline const char* const kDati1File = "\\meteor\\dati1.dat";
inline const char* const kDati1Prefix = "dati1";

// Deletes every file beside `nativeDataFile` whose name begins with `prefix` (any case). False,
// with the first failure in `error`, when one of them stays or none was there.
bool removeMatching(const QString& nativeDataFile, const QString& prefix, QString* error);

// A new order from EACQ.DAT. A code starting with "1" (eacqArticleCode) is first the article code
// whose first `codean` row gives its EAN; any other code, or one with no such row, is padded
// (paddedCode). The padded code is then sought as an EAN. Lines are dated `today`.
// `lastCodart` gets the article code read from the last record (0 when it named none).
Acquired acquireEacq(const platform::Database& db, const QList<QByteArray>& fileLines,
                     const QDate& today, const std::function<void(int shown)>& progress = {},
                     qint32* lastCodart = nullptr);

// A new order from dati1.dat in `codfat`'s layout. The EAN field (a short code zero-padded to six)
// gives the article through `codean`; no EAN: the article code gives the EAN of its first `codean`
// row, stored zero-padded to 13. A code that names no article keeps its number on the unknown
// line. Lines are dated `today` and carry the article's group.
Acquired acquireDati1New(const platform::Database& db, qint32 codfat,
                         const QList<QByteArray>& fileLines, const QDate& today,
                         const std::function<void(int shown)>& progress = {});

// The lines dati1.dat adds to the last order: the article code of `codfat`'s layout, its EAN the
// first `codean` row of the code (blank-padded to 13; 13 blanks when it has none). A code that is
// not a number, or names no article, gives the unknown-article line.
Acquired acquireDati1Add(const platform::Database& db, qint32 codfat,
                         const QList<QByteArray>& fileLines,
                         const std::function<void(int shown)>& progress = {});

// The bar of the dati1.dat new order: the step added per record, back to 0 past 1100.
int dati1BarAfter(int bar, int step);

}  // namespace terminals::meteor
