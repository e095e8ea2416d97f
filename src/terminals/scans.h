#pragma once
// The 40-byte scan files of the PDT3100, DATALOGIC WCE and Quelba terminals as a new order, and
// the scan files of those and of the METEOR EACQ file as lines added to the last order.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

#include "orders/orderimport.h"
#include "platform/database.h"
#include "terminals/layouts.h"
#include "terminals/orderacquisition.h"

namespace terminals::scans {

// The data files, under the drive.
inline const char* const kPdt3100File = "\\PDT3100\\dati.txt";
inline const char* const kWceFile = "\\term\\movim.txt";
inline const char* const kQuelbaFile = "\\ordini\\ordine.txt";

// Where a scanned code leads: the article code (0: none) and the EAN its line carries (13 blanks:
// none). `shown` is the code as the unknown-code list prints it.
struct Resolved {
    QString shown;
    qint32 codart = 0;
    QString eanrig = QString(13, ' ');
    // the article of `codart`, when the EAN's lookup read it already
    std::optional<orders::Article> article;
};
// The code of a new order of the PDT3100 and Quelba files. The code is padded (paddedCode); a
// stripped code that names an article code (internalCode) leads to that article, its line taking
// the first EAN the article has in `codean`; any other code is sought as an EAN. A blank or
// all-zero code leads nowhere.
Resolved resolveCode(orders::import::Lookup& look, const QString& codeText);
// The same from a code already padded, which is sought as an EAN exactly as given (a DL764 short
// code keeps its 8 characters); its line's EAN is it blank-padded to 13.
Resolved resolvePadded(orders::import::Lookup& look, const QString& padded);
// The line of the article `r` leads to, or (none found) `r.shown` added to the printed codes.
void lineOrPrint(orders::import::Lookup& look, const Resolved& r, double quantity, Acquired& out);

// A new order from a file read by `layout` (PDT3100 or Quelba): a record whose code leads to an
// article becomes its line; any other is printed (its padded code) and left out.
Acquired acquireNew(const platform::Database& db, const records::Layout& layout,
                    const QList<QByteArray>& fileLines,
                    const std::function<void(int shown)>& progress = {});
// A new order from a DATALOGIC WCE file: the 7- or 12-character code (wceCode) leads to the first
// EAN of `codean` that contains it, and that EAN to its article; a code that leads nowhere is
// printed as read and left out.
Acquired acquireNewWce(const platform::Database& db, const QList<QByteArray>& fileLines,
                       const std::function<void(int shown)>& progress = {});

// The lines that a file of model `m` adds to the last order: each record's code, padded, is sought
// exactly as an EAN; an unknown code becomes the unknown-article line. Nothing is printed.
Acquired acquireAdd(const platform::Database& db, ScanModel m, const QList<QByteArray>& fileLines,
                    const std::function<void(int shown)>& progress = {});

}  // namespace terminals::scans
