#pragma once
// The order form: the open order printed as a paper-like document (no prices) on a 520 x 680
// scale, with the firm's or agent's heading, the store and site, one row per order line, a page
// footer at each page break and a closing footer. The PDF variant and the manual variant differ
// only in the size of the closing page number.
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

#include "orders/orderstore.h"
#include "platform/database.h"

namespace platform {
class PrintJob;
}

namespace transmission {

// The installation's texts at the top left of page 1, each cut or padded to its width.
struct FirmTexts {
    QString heading;       // 31 characters
    QString street;        // 14
    QString town;          // 21
    QString agentHeading;  // 31; replaces the three lines above for the agent "BELTRO..."

    static FirmTexts fromSettings();
};

struct DocumentHeader {
    QString agent;         // w_distri
    qint32 codfat = 0;     // the code after "Cliente: "
    QString siteName;      // the site's name; blank: the customer's name is printed
    QString customerName;  // 35 characters
    QString street, cap, citta, provincia;  // Null fields as empty texts
    qint32 numero = 0;
    QString orderDate;     // as the window shows it
    QString deliveryDate;  // as typed
};

struct DocumentRow {
    QString description;  // the line's description, whole
    double packs = 0;
    QString unit;  // the unit's description ("" when the unit is unknown)
    QString note;
};

enum class DocumentVariant {
    Pdf,     // the closing page number in size 8, as at every break
    Manual,  // the closing page number in size 10
};

// Row texts: the description in exactly 30 characters; the packs as "###,###,###" right-aligned
// in 9 (blank for 0); a unit code as `unita` keys it (blanks removed, right-aligned in 2).
QString documentDescription(const QString& descrizione);
QString documentPacks(double packs);
QString unitKey(const QString& unitCode);

// "Pagina  " p " di " m, the numbers each with a blank before and after.
QString pageLine(int page, int pages);

// The file of the order's PDF: "ORD", the store code in 6 digits, the order number in 5, ".pdf";
// longer numbers keep all their digits.
QString orderPdfName(qint32 codfat, qint32 numero);

// What the document needs from the database, on top of the module context's store values.
struct DocumentData {
    DocumentHeader header;
    QVector<DocumentRow> rows;
    std::optional<qint32> siteCode;  // the site's `codfat`, when the site has one
};

// Reads the store's address and agent (row 1 of `clienti`), the site (`sedi` row 1/`codsede`):
// its code and the address fields it has replace the store's, and the order's lines with their
// unit descriptions. `header` comes filled with the context's values and is completed. Nothing
// when the database fails (`error` says why).
std::optional<DocumentData> readDocument(const platform::Database& db, const orders::OrderKey& key,
                                         qint16 codsede, const DocumentHeader& header,
                                         QString* error = nullptr);

// Prints the document on `job` in its scale and leaves the job to be ended by the caller.
// `afterRow` runs after each row (the window keeps painting). Returns the page count, which is
// also what the footers print as the number of pages.
int printOrderDocument(platform::PrintJob& job, const DocumentHeader& header,
                       const QVector<DocumentRow>& rows, const FirmTexts& firm,
                       DocumentVariant variant, const std::function<void()>& afterRow = {});

}  // namespace transmission
