#pragma once
// The wholesaler's offers file ("O" and the date): its reader, the choice of the file, and its
// import into the promotion tables and the offer fields of `articolo`.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>
#include <functional>

#include "platform/database.h"

namespace downloads::offers {

// The import's message (a critical box) and the update's end when the offers were not loaded.
inline const QString kNoOfferFile =
    QStringLiteral("Attenzione !!! File offerte ") + QStringLiteral(" non esiste");
inline const QString kNotLoaded = QStringLiteral("Elaborazione terminata, offerte non caricate");

// One offer line (first character "V").
struct OfferLine {
    qint32 numero = 0;    // the promotion
    QString description;  // "Sell-in dal dd/mm/yyyy al dd/mm/yyyy", the dates as they stand
    QDate data1;          // sell-out start; invalid when the text is no date
    QDate data2;          // sell-out end
    QString code;         // the article code's 9 digits, leading zeros kept
    qint32 codart = 0;
    double cost = 0;   // the file's hundredths / 100
    double price = 0;  // offer price, likewise
};

struct OfferFile {
    int lines = 0;  // every line, also those skipped: the progress step counts them
    QVector<OfferLine> offers;
};

// Reads the offer lines. Skipped: lines that are blank or do not start with "V", and lines whose
// article code is not 9 digits or whose promotion number, cost or price is not a whole number.
OfferFile readOfferFile(const QByteArray& content);

// The offers file of `today` in the native folder: today's local name when present, else the
// name of this year with the newest date in it. Empty when there is none.
QString findOfferFile(const QString& folder, const QDate& today);

// Margin of an offer: (price - (cost + cost x VAT / 100)) / price x 100, the cost rounded to 3
// decimals and the result to 2; none for a price of 0.
std::optional<double> margin(double price, double cost, const QString& vat);

enum class Result {
    Loaded,  // the promotions replaced, committed
    NoFile,  // no offers file: promotions and articles untouched
    Empty,   // a file without lines: untouched
    Failed,  // the file could not be read or a write failed: untouched
};

struct Outcome {
    Result result = Result::Failed;
    QString error;
    QString file;  // the native path of the file imported
    int headers = 0;
    int lines = 0;
};

// Replaces every promotion with the offers of the file of `today` (findOfferFile) in one
// transaction: a header per promotion number, a line per EAN of each offered article (an EAN
// already written in any promotion is written once), the offer price and kind "L" on each
// offered article. Promotions are of today's year. `progress` gets the counter after each EAN, on
// the promotion imports' bar (promotions::progressStep).
// On success the module variables of the import are set (w_anno_promo, w_numero, w_str352,
// w_data1, w_data2, w_ean, w_iva, w_riga45, w_promo_nuova, w_ultimariga, w_codart).
Outcome importOffers(const platform::Database& db, const QString& folder, const QDate& today,
                     const std::function<void(int)>& progress);

}  // namespace downloads::offers
