#pragma once
// The count files that the handheld terminals leave on disk, read as the inventory acquisitions
// read them: one line a count, each taken at the width of its layout (cut, or padded with
// blanks), the code and the quantity by position.
#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

#include "common/records.h"
#include "inventory/storerecord.h"

namespace inventory {

enum class CountLayout {
    Telxon,       // 17 characters: EAN 1-13, quantity 14-17
    MeteorInve1,  // 57 characters: EAN 1-13, quantity 44-48
    MeteorDati1,  // 57 characters: code 1-13, quantity 47-51 (the article file sent back)
    Eacq,         // 40 characters: EAN 1-13 (a shorter code ended by a blank), quantity 36-40
};

// The fields "code" and "quantity" of a layout.
const records::Layout& countLayout(CountLayout layout);

struct CountLine {
    QString code;     // positions 1-13 as read
    double quantity;  // the leading number of the quantity field (Val); 0 without one
};

// Every line of the file's bytes: CR LF, a lone CR or a lone LF ends a line, an empty last line
// counts, the empty piece after the final line end does not.
QVector<CountLine> readCountLines(CountLayout layout, const QByteArray& content);

// The code of an EACQ line completed to 13 digits: a code ended by a blank at position p (2 to 13)
// gets 14 - p zeros in front; without a blank, or with a blank first, it stays as read.
QString completeEacqCode(const QString& code);

// The bar's step for a file of `lines` lines: 1000 / lines, rounded half to even (2000 lines and
// more give 0); nothing for an empty file.
std::optional<int> eacqStep(int lines);

// The Telxon count file "<path_telxon_inv>00<store code>.DAT", the store code being field 1 of
// the store record. Nothing when there is no record or its code holds anything but letters,
// digits and blanks: it becomes part of a path.
std::optional<QString> telxonCountFile(const QString& pathTelxonInv, const StoreRecord& record);

// The METEOR count file of a store: "\meteor\dati1.dat" for store 809, "\meteor\inve1.dat" for
// every other, under `drive`; with the layout that goes with it.
struct MeteorFile {
    QString path;
    CountLayout layout;
};
MeteorFile meteorCountFile(const QString& drive, qint32 codfat);

// The code of a METEOR article line without its leading zeros, padded with blanks to 13.
QString stripLeadingZeros(const QString& code);

}  // namespace inventory
