#pragma once
// The C8000 terminal's data file ("code,packs" a line) as a new order or as lines added to an
// existing order, and the printed list of the codes that named no article.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "orders/orderstore.h"
#include "platform/database.h"
#include "platform/printer.h"
#include "terminals/orderacquisition.h"

namespace terminals::c8000 {

// The data file, under the drive.
inline const char* const kDataFile = "\\cipherlab\\dati.txt";

// A new order: an 8-character code gets "00000" in front; the code is sought exactly in `codean`,
// else the one EAN that contains it is taken; a code with no such EAN, or whose article is missing,
// is printed and left out. A line without code is printed (its text) and left out.
Acquired acquireNew(const platform::Database& db, const QList<QByteArray>& fileLines,
                    const std::function<void(int shown)>& progress = {});

// An addition to an order: the code made 13 characters (paddedCode) is sought exactly; an
// unknown code becomes the unknown-article line and is printed too. A line without code is
// printed (its text) and left out.
Acquired acquireAdd(const platform::Database& db, const QList<QByteArray>& fileLines,
                    const std::function<void(int shown)>& progress = {});

// Prints the list in 12-point type (terminals::printNotFound).
platform::PrintOutcome printNotFound(const QStringList& printed);

}  // namespace terminals::c8000
