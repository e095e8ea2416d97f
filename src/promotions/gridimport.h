#pragma once
// The grid promotion file: one promotion line a text line at fixed columns; the lines of kind "G"
// replace the promotions of that kind and the lines of every promotion.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVector>

#include "platform/database.h"
#include "promotions/promotionrecords.h"

namespace promotions {

// One line of kind "G" as the file gives it.
struct GridLine {
    int lineNumber = 0;  // in the file, from 1
    qint32 anno = 0;
    qint32 numero = 0;
    QDate date;                     // the promotion date; invalid when it cannot be read
    QString ean;                    // 13 characters as they stand
    QString descrizione;            // 30 characters
    std::optional<qint32> imballo;  // pieces per pack; none when the column holds no number
    QString unitam;                 // 2 characters
    QString iva;                    // 2 characters
    double przpro = 0;              // promotion price
    QDate data1, data2;             // validity
    double przpub = 0;              // public price
};

struct GridFile {
    QVector<GridLine> lines;  // the "G" lines that can be imported, in file order
    QList<int> skipped;       // "G" lines whose year, number or a price is not a number
};

// Reads a grid promotion file: the first 206 bytes of each line (Windows-1252), a shorter line as
// if filled with blanks; only lines with a capital "G" at column 131 count.
GridFile readGridFile(const QByteArray& content);

// A date of the file: dd/mm/yy with any separators, or yyyymmdd; invalid otherwise.
QDate gridDate(const QString& text);

struct GridImport {
    bool ok = false;
    QString error;
    int headers = 0;
    int lines = 0;
    // the last line written, for the module context
    std::optional<GridLine> last;
    qint32 lastCode = 0;  // its article code, 0 when its EAN is unknown
    QString lastIva;      // its VAT as written
    qint32 lastBns = 0;
};

// Replaces the headers of kind "G" and every line with the file's promotions, in one transaction
// (a failure leaves the tables as they were). A header of another kind with the key of a file's
// promotion is replaced too; each promotion numbers its own lines from 1.
GridImport importGrid(const platform::Database& db, const GridFile& file);

}  // namespace promotions
