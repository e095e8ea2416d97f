#pragma once
// The fixed-position promotion file: every line of kind "O", "N" or "H" is a line of one
// promotion, number 1 of the year of the open order, of kind "P"; it replaces every promotion.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

#include "platform/database.h"
#include "promotions/promotionrecords.h"

namespace promotions {

// One line of kind "O", "N" or "H" as the file gives it.
struct FixedLine {
    int lineNumber = 0;   // in the file, from 1
    QString codafo;       // the supplier's 6-character article code, as it stands
    QString descrizione;  // the first 35 of the 40 characters
    qint32 codrep = 0;
    QString iva;                    // 2 characters
    std::optional<qint32> imballo;  // pieces per pack; none when the column holds no number
    QString ean;                    // trimmed and left-padded with zeros to 13
    QDate data1, data2;             // invalid when the ddmmyy text is not a date
    double prezzo = 0;              // offer price
    double costo = 0;               // cost
    QString unitam;                 // 2 characters
};

struct FixedFile {
    QVector<FixedLine> lines;  // in file order
    int lineCount = 0;         // every line of the file, whatever its kind
};

// Reads a fixed-position promotion file: the first 305 bytes of each line (Windows-1252), a
// shorter line as if filled with blanks; only lines with "O", "N" or "H" at column 149 count.
FixedFile readFixedFile(const QByteArray& content);

// The progress bar's maximum; its step is the imports' (progressStep).
inline constexpr int kProgressMaximum = 20005;

// The six cases of an imported line's lookups.
enum class FixedCase {
    A,   // no EAN: no lookup
    B1,  // EAN unknown, supplier's code in listi01
    B2,  // EAN unknown, supplier's code only in the articles database
    B3,  // EAN unknown, supplier's code in neither
    C1,  // EAN known, its article in listi01
    C2,  // EAN known, its article not in listi01
};

struct FixedRequest {
    qint32 anno = 0;    // the year of the open order; 0: the year of `today`
    QString offerType;  // the list window's offer type (w_str352)
    QDate today;
};

struct FixedImport {
    bool ok = false;
    QString error;
    qint32 anno = 0;  // the promotion's year
    int lines = 0;
    QVector<FixedCase> cases;  // of each line written
    // the last line written, for the module context
    std::optional<FixedLine> last;
    qint32 lastCode = 0;
    QString lastDesfor;
};

// Replaces every promotion with the file's one promotion, in one transaction (a failure leaves the
// tables as they were). `articles` is the database of articles by supplier's code; `progress` is
// given the counter after each imported line.
FixedImport importFixed(const platform::Database& db, const platform::Database& articles,
                        const FixedFile& file, const FixedRequest& request,
                        const std::function<void(int)>& progress = {});

// The store's code at the distribution centre (codfat of customer 1); 0 when there is none.
qint32 storeCode(const platform::Database& db);

}  // namespace promotions
