#pragma once
// The Telxon terminal: its order file that becomes a new order, priced from the promotions valid on
// the order's date, and the article file it loads.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

#include "orders/orderstore.h"
#include "platform/database.h"

namespace terminals::telxon {

// The order file of store `codfat`: `pathTelxonOrd` ("c:\Telxon\Dati\Ord"), "00", the first three
// characters of the store code written without leading zeros (blank-padded when shorter) and
// ".DAT": 809 -> "Ord00809.DAT", 1234 -> "Ord00123.DAT", 12 -> "Ord0012 .DAT".
QString orderFileName(const QString& pathTelxonOrd, qint32 codfat);

// The report of the records whose article was not found, under the drive.
inline const char* const kNotFoundReport = "\\Telxon\\Dati\\nontrovati.txt";

// The promotional price of `ean` on `day`: the first row of `promozioni` for the EAN (in the
// order the rows were stored) whose first and last day hold `day`, both included. Nothing when no
// row applies, or when it cannot be read (`error` then says why).
std::optional<double> promotionPrice(const platform::Database& db, const QString& ean,
                                     const QDate& day, QString* error = nullptr);

struct Acquired {
    QVector<orders::Line> lines;  // one per record, in file order
    QList<QByteArray> notFound;   // the 17-byte records whose article was not found
    QString error;                // set when the file could not be worked: write nothing
};
// The lines of the order file's `records` for an order dated `day`. A code held in `codean` names
// its article; a code of eight zeros and a number names the article of that code (the line then
// carries the article's main EAN); any other code, and an article that does not exist, gives the
// unknown-article line with the code as read. Prices: the promotion of the line's EAN valid on
// `day` unless it is 0, else the list price; article 999999 always takes the list price.
// `progress` receives what the bar shows after each record.
Acquired acquire(const platform::Database& db, const QList<QByteArray>& records, const QDate& day,
                 const std::function<void(int shown)>& progress = {});

// ---- the article file
// -----------------------------------------------------------------------------

inline const char* const kArticleFile = "c:\\Telxon\\dati\\articoli.dat";
// The bar of the article-file window runs from 0 to this.
inline constexpr int kArticleBarMax = 30002;

struct ArticleFileProgress {
    bool articlePass = true;  // false during the EAN pass
    int count = 0;            // article lines written so far (the count label)
    int bar = 0;              // what the bar shows
};
// Writes the article file at `nativePath` (folder made, any file there replaced): one record per
// warehouse article ("M", any case) by code, then one per EAN of such an article by EAN. Returns
// false with `error` set when the file cannot be written or the tables read, and an earlier file
// then stays as it was; `articles` gets the number of article lines.
bool writeArticleFile(const platform::Database& db, const QString& nativePath, int* articles,
                      QString* error,
                      const std::function<void(const ArticleFileProgress&)>& progress = {});

}  // namespace terminals::telxon
