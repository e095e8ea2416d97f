#pragma once
// The order workbook: one .xlsx per store ("000042ordexc.xlsx" in omba), sheet "Foglio1", one row
// per order line from row 1: article code, EAN, description, price per piece, packs. The order
// editor writes and uploads it to the software server; the import window fetches it back and
// turns the rows of any workbook of omba into an order.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "orders/orderstore.h"
#include "platform/database.h"

namespace orders {

// "000042ordexc.xlsx": the store code with six digits at least.
QString orderWorkbookName(qint32 codfat);
// Native paths of the template "C:\omba\origine.xlsx" and of the store's workbook in omba.
QString orderWorkbookTemplate();
QString orderWorkbookPath(qint32 codfat);
// Puts a plain template (an empty sheet "Foglio1") in place when there is none; a template of the
// store's own is never touched.
bool placeOrderWorkbookTemplate(QString* error = nullptr);

// Fills a copy of `templatePath` with every line of the order, in line order, and saves it whole
// at `path` (an earlier file is replaced only then). Texts stay texts (the EAN keeps its zeros),
// numbers numbers; the template's formats and widths are kept.
bool writeOrderWorkbook(const platform::Database& db, const OrderKey& key,
                        const QString& templatePath, const QString& path, QString* error = nullptr);

// ---- the software server's workbook folder --------------------------------------------------

enum class Transfer {
    Done,
    MissingSetting,  // `detail` names the empty setting
    NoConnection,    // the login failed
    Failed,          // the folder could not be entered or the transfer failed
};
struct TransferResult {
    Transfer outcome = Transfer::Failed;
    int connectResult = 0;  // what the connect gave (1 connected), for w_ftp_esito
    QString detail;         // the setting that is missing, else why the login or transfer failed
};
// Uploads the file at `path` under its own name into the workbook folder. The session is closed
// whatever happens.
TransferResult sendOrderWorkbook(const QString& path);
// Fetches the store's workbook into omba. The earlier workbooks of the store ("000042*.xlsx") are
// deleted only after the new one has arrived whole; on failure they stay.
TransferResult fetchOrderWorkbook(qint32 codfat);

// ---- files of omba --------------------------------------------------------------------------

// The workbooks of omba (".xls" and ".xlsx"), by name without regard to case.
QStringList ombaWorkbooks();
// The native path of a file named in a window: a plain file name inside `folder` (no folder
// separator, no drive, not "." or ".."); nothing, with `error` set, for anything else.
std::optional<QString> fileInFolder(const QString& folder, const QString& typedName,
                                    QString* error = nullptr);
// The same inside omba, the name matched without regard to case.
std::optional<QString> ombaFile(const QString& typedName, QString* error = nullptr);

// ---- import ---------------------------------------------------------------------------------

enum class ImportMode { NewOrder, AddToLast };

struct ImportRequest {
    QString path;      // the workbook
    int firstRow = 1;  // below 1 counts as 1
    int lastRow = 2000;
    ImportMode mode = ImportMode::NewOrder;
    QDate today;    // the order's year and date
    Header header;  // customer, site and price list of a new order
};

struct ImportResult {
    std::optional<OrderKey> order;  // the order that received the rows; nothing when none did
    int rowsRead = 0;
    QList<int> imported;      // sheet rows written (added to a new line or to an existing one)
    QList<int> zeroQuantity;  // rows with something in them but no packs
    QList<int> unknownCode;   // article code not in the article master
    QList<int> unknownEan;    // EAN not in codean
    QString lastDescription;
    qint32 lastCodart = 0;
    QString lastEan;  // 13 characters
};

// Reads rows firstRow..lastRow of sheet "foglio1" and writes them as one order, in one transaction:
// rows naming the same article make one line whose packs add up; an article already on the order
// (add mode) gets the packs added to its first line. Packs are the cell's number, or a text's
// leading number with "," or "." as decimal point. Column 1 of up to 9 characters is an article
// code, a longer one an EAN (all digits: zeros in front up to 13). A new order is written with its
// first line, so nothing valid writes no order. Add mode refuses a year without orders and an order
// already transmitted. Nothing, with `error` set, when the workbook cannot be read, a read of the
// database fails (a row whose article could not be read is no unknown code) or nothing can be
// written; rows already read are then not written either.
std::optional<ImportResult> importOrderWorkbook(
    const platform::Database& db, const ImportRequest& request, QString* error = nullptr,
    const std::function<void(int rowsRead, const QString&)>& progress = {});
// The closing message: rows imported, rows skipped by reason with their row numbers.
QString importSummary(const ImportResult& r);

}  // namespace orders
