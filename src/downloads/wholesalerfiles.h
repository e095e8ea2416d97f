#pragma once
// The wholesaler's dated files: their names, and the readers of the EAN ("T") and price ("X")
// files. The article file ("A") is read by the article-file reader with wholesalerLayout(); the
// offers file ("O") by offerfile.h.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>

#include "common/numbers.h"

namespace downloads::wholesaler {

// The four files of a day, in the order they are fetched.
inline constexpr char kFetchOrder[] = {'A', 'X', 'T', 'O'};

// The name on the server: the letter, the year, the month and the day in two digits, ".TXT"
// (A20210305.TXT).
QString remoteName(char letter, const QDate& day);
// The local copy: the day without a leading zero (A2021035.TXT on 5 March 2021).
QString localName(char letter, const QDate& day);
// A dated copy of an earlier fetch: A, T, X or O, seven or eight digits, ".txt", in any case.
bool isDatedName(const QString& fileName);
// The day a local name of `letter` stands for; invalid when the name is no such name.
QDate dayOfLocalName(char letter, const QString& fileName);

// One line of the EAN file: the article code and its EAN, normalised.
struct EanLine {
    qint32 codart = 0;
    QString ean;  // 13 characters
};
// One line of the price file.
struct PriceLine {
    qint32 codart = 0;
    num::Currency przart;  // hundredths in the file
    double przpub = 0;     // single; 0 when the column holds no number
};
template <class Line>
struct DatedFile {
    int lines = 0;          // every line, also those skipped
    QVector<Line> records;  // the lines read, in file order
};

// Lines whose code column is not a whole number are skipped.
DatedFile<EanLine> readEanFile(const QByteArray& content);
// Lines whose code or price column is not a number are skipped as well.
DatedFile<PriceLine> readPriceFile(const QByteArray& content);

// A value kept in a single-precision field, as that field shows it (1.99, not 1.99000000953).
double single(double v);

}  // namespace downloads::wholesaler
