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

namespace terminals::c8000 {

// The data file, under the drive.
inline const char* const kDataFile = "\\cipherlab\\dati.txt";
// What the list prints before each code that named no article.
inline const char* const kNotFoundPrefix = "Articolo non Trovato !!!!!!!  ->>";

struct Acquired {
    QVector<orders::Line> lines;  // the lines to write, in file order
    QStringList printed;          // the codes (or, for a line without code, its text) to print
};

// A new order: an 8-character code gets "00000" in front; the code is sought exactly in `codean`,
// else the one EAN that contains it is taken; a code with no such EAN, or whose article is missing,
// is printed and left out. A line without code is printed (its text) and left out.
Acquired acquireNew(const platform::Database& db, const QList<QByteArray>& fileLines,
                    const std::function<void(int shown)>& progress = {});

// An addition to an order: the code made 13 characters (c8000PaddedCode) is sought exactly; an
// unknown code becomes the unknown-article line and is printed too. A line without code is
// printed (its text) and left out.
Acquired acquireAdd(const platform::Database& db, const QList<QByteArray>& fileLines,
                    const std::function<void(int shown)>& progress = {});

// Prints one line per entry of `printed` ("Articolo non Trovato !!!!!!!  ->>" and the code) in
// 12-point type, as one document. Nothing is printed for an empty list.
platform::PrintOutcome printNotFound(const QStringList& printed);

}  // namespace terminals::c8000
