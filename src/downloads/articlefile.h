#pragma once
// Article files of the price-list loads: fixed-width records of Windows-1252 text, one article a
// line. The distribution centre's list and the wholesaler's article file differ only in their
// layout, so one reader serves both.
#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

#include "common/numbers.h"
#include "common/records.h"

namespace downloads {

// Every line is taken as a record of this many bytes: cut when longer, blank-padded when shorter.
constexpr int kArticleRecordLength = 256;

// Where an article file keeps each field. The fields are named "codart", "desart", "imbart",
// "ivart", "przart", "ean", "desgru", "note" (start of validity) and "datafine" (its end); a
// layout without "przart" gives every article the price 0.
struct ArticleLayout {
    records::Layout fields;
    int priceScale = 1000;       // the price column holds the price times this
    bool padNumericEan = false;  // an EAN that is a number becomes 13 digits, zeros on the left
};

// The distribution centre's "lisquar.txt" / "agelisquar.txt".
const ArticleLayout& centreLayout();
// The wholesaler's dated article file: no price column, a numeric EAN padded to 13 digits.
const ArticleLayout& wholesalerLayout();

// The bytes of columns start .. start + width - 1 of a line taken as a record of
// kArticleRecordLength bytes (fewer when the line is shorter).
QByteArrayView column(QByteArrayView line, int start, int width);
// The value of a column that must hold a whole number, blanks around it allowed.
std::optional<qint64> wholeNumber(QByteArrayView bytes);
// An EAN column of the wholesaler's files: a number becomes 13 digits, zeros on the left;
// anything else stays as it stands, blank-padded to 13.
QString normalisedEan(QByteArrayView bytes);

struct ArticleRecord {
    qint32 codart = 0;
    QString desart;        // as it stands, blank padding included
    double imbart = 0;     // pieces per pack
    qint16 ivart = 0;      // VAT percentage
    num::Currency przart;  // price per piece
    QString ean;           // 13 characters
    QString desgru;        // as it stands
};

struct ArticleFile {
    int lines = 0;                   // every line, also those skipped
    QVector<ArticleRecord> records;  // the lines whose code is a whole number, in file order
    QString note;                    // validity start and end of the last such line
    QString datafine;
};

// Reads an article file. A line whose code column is not a whole number (blanks around it
// allowed) is skipped; numeric columns are read as their leading number, the VAT and the price
// rounded half to even.
ArticleFile readArticleFile(const QByteArray& content, const ArticleLayout& layout);

// The centre's price-list file of a price-list code: "lisquar.txt" for "01", "agelisquar.txt"
// for "33", empty for any other code.
QString priceListFileName(const QString& listino);

}  // namespace downloads
