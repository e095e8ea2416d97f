/*
 * Builds, sends, fetches and imports the order workbooks kept in the omba folder.
 * writeOrderWorkbook copies an order's lines into sheet Foglio1 of a template, and
 * sendOrderWorkbook and fetchOrderWorkbook move such files through the software server once
 * openFolder has logged in and entered the workbook folder. importOrderWorkbook reads the rows of
 * a workbook, gathers one line per article, and only then writes them, through createOrder for a
 * new order or through appendLines for the year's last order, with addPacksByArticle running
 * inside the same transaction. importSummary turns the import's result into the text shown to the
 * user.
 */
#include "orders/orderworkbook.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cmath>

#include "articles/pricelist.h"
#include "common/dbcolumn.h"
#include "common/dbread.h"
#include "common/numbers.h"
#include "orders/orderimport.h"
#include "orders/quickentry.h"
#include "platform/ftp.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/workbook.h"

namespace orders {

using platform::Key;
using platform::Settings;

QString orderWorkbookName(qint32 codfat) {
    return num::format(codfat, "000000") + QStringLiteral("ordexc.xlsx");
}

QString orderWorkbookTemplate() {
    return platform::paths::native(QStringLiteral("C:\\omba\\origine.xlsx"));
}

// Returns true at once when the template exists; otherwise it creates the folder and writes a
// blank workbook with sheet Foglio1 under the template's path.
bool placeOrderWorkbookTemplate(QString* error) {
    const QString path = orderWorkbookTemplate();
    if (QFileInfo::exists(path)) return true;
    const QString cannot = QStringLiteral("Impossibile scrivere il file %1").arg(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error) *error = cannot;
        return false;
    }
    // made under a name of its own and linked in: a link never replaces a file that appeared
    // meanwhile
    QTemporaryFile made(path + QStringLiteral(".XXXXXX"));
    // A failed save passes on the workbook's own error text; `made` is removed when it goes out of
    // scope, while the hard link keeps the data under `path`.
    if (!made.open() ||
        !platform::Workbook::blank(QStringLiteral("Foglio1")).save(made.fileName(), error))
        return false;
    // EEXIST means another process placed the template after the check above; the file is then
    // present, so this counts as success.
    if (::link(QFile::encodeName(made.fileName()).constData(),
               QFile::encodeName(path).constData()) != 0 &&
        errno != EEXIST) {
        if (error) *error = cannot;
        return false;
    }
    return true;
}

QString orderWorkbookPath(qint32 codfat) {
    return platform::paths::native(QStringLiteral("C:\\omba\\") + orderWorkbookName(codfat));
}

// An order with no lines also gives an empty vector, so only a non-empty `err` tells that the read
// failed.
bool writeOrderWorkbook(const platform::Database& db, const OrderKey& key,
                        const QString& templatePath, const QString& path, QString* error) {
    QString err;
    const QVector<Line> lines = readLines(db, key, &err);
    if (!err.isEmpty()) {
        if (error) *error = err;
        return false;
    }
    auto wb = platform::Workbook::open(templatePath, error);
    if (!wb) return false;
    platform::Sheet* sheet = wb->sheet(QStringLiteral("Foglio1"), error);
    if (!sheet) return false;
    // Rows start at 1, one per line in readLines order: column 1 holds the article, 2 the EAN, 3
    // the description, 4 the price and 5 the packs; a null string leaves its cell empty.
    int row = 0;
    for (const Line& l : lines) {
        ++row;
        sheet->setValue(row, 1, l.articoli);
        sheet->setValue(row, 2, l.eanrig.isNull() ? QVariant() : QVariant(l.eanrig));
        sheet->setValue(row, 3, l.descrizione.isNull() ? QVariant() : QVariant(l.descrizione));
        sheet->setValue(row, 4, l.prezzo);
        sheet->setValue(row, 5, l.quantita);  // packs, not the pieces of the field `Colli`
    }
    return wb->save(path, error);
}

// ---- the software server --------------------------------------------------------------------

namespace {

// The destructor disconnects on every return path of the transfers, including those that fail
// after connecting.
struct Session {
    platform::Ftp ftp;
    ~Session() { ftp.disconnect(); }
};

// Logs in and enters the workbook folder; Done when both went well.
TransferResult openFolder(Session& s) {
    TransferResult r;
    // configureFtp returns the missing settings; any text there stops before connecting, with the
    // outcome MissingSetting.
    const QString missing = platform::configureFtp(s.ftp, platform::Server::Software);
    if (!missing.isEmpty()) {
        r.outcome = Transfer::MissingSetting;
        r.detail = missing;
        return r;
    }
    r.connectResult = s.ftp.connect();
    // Only 1 counts as connected; any other value stays in connectResult for the caller.
    if (r.connectResult != 1) {
        r.outcome = Transfer::NoConnection;
        r.detail = s.ftp.lastError();
        return r;
    }
    // With an empty folder setting the transfer stays in the folder the login lands in.
    const QString folder = Settings::text(Key::SoftwareWorkbookFolder).trimmed();
    // Sending into another folder than the one the import fetches from is no success.
    if (!folder.isEmpty() && s.ftp.changeFolder(folder) == 0) {
        r.outcome = Transfer::Failed;
        r.detail = s.ftp.lastError();
        return r;
    }
    r.outcome = Transfer::Done;
    return r;
}

}  // namespace

TransferResult sendOrderWorkbook(const QString& path) {
    Session s;
    TransferResult r = openFolder(s);
    if (r.outcome != Transfer::Done) return r;
    // The file is uploaded under its bare file name, so the server's copy does not carry the local
    // folder; on success `r` keeps Done.
    if (s.ftp.upload(path, QFileInfo(path).fileName()) == 0) {
        r.outcome = Transfer::Failed;
        r.detail = s.ftp.lastError();
    }
    return r;
}

// Downloads the customer's workbook into omba and then removes every other .xlsx in omba whose
// name starts with the same six digits, leaving only the fresh copy; a failed download removes
// nothing.
TransferResult fetchOrderWorkbook(qint32 codfat) {
    Session s;
    TransferResult r = openFolder(s);
    if (r.outcome != Transfer::Done) return r;
    const QString name = orderWorkbookName(codfat);
    const QString target = orderWorkbookPath(codfat);
    // The client writes the file only once it has arrived whole.
    if (s.ftp.download(name, target) == 0) {
        r.outcome = Transfer::Failed;
        r.detail = s.ftp.lastError();
        return r;
    }
    const QString fresh = QFileInfo(target).fileName();
    for (const QString& old :
         platform::paths::matching(QStringLiteral("C:\\omba\\") + num::format(codfat, "000000") +
                                   QStringLiteral("*.xlsx")))
        if (QFileInfo(old).fileName() != fresh) QFile::remove(old);
    return r;
}

// ---- files of omba --------------------------------------------------------------------------

QStringList ombaWorkbooks() {
    // A name matched by both patterns is listed once, and the list is sorted without regard to
    // case.
    QStringList names;
    for (const char* pattern : {"C:\\omba\\*.xls", "C:\\omba\\*.xlsx"})
        for (const QString& p : platform::paths::matching(QString::fromLatin1(pattern)))
            names << QFileInfo(p).fileName();
    names.removeDuplicates();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

// Refuses a blank name, "." and "..", and any name with a slash, backslash, colon or control
// character; the joined path must also lie directly in `folder`. For example "ordini.xlsx" gives
// folder/ordini.xlsx, while "sub/ordini.xlsx" is refused with the message.
std::optional<QString> fileInFolder(const QString& folder, const QString& typedName,
                                    QString* error) {
    bool plain = !typedName.trimmed().isEmpty() && typedName != "." && typedName != "..";
    for (QChar c : typedName)
        if (c == '/' || c == '\\' || c == ':' || c.unicode() < 32) plain = false;
    const QString path = QDir(folder).filePath(typedName);
    if (!plain || QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath()) {
        if (error)
            *error = QStringLiteral(
                         "ATTENZIONE !!!! \"%1\" non è il nome di un file della cartella %2 ...")
                         .arg(typedName, QDir::toNativeSeparators(folder));
        return std::nullopt;
    }
    return path;
}

std::optional<QString> ombaFile(const QString& typedName, QString* error) {
    const QString folder = platform::paths::native(QStringLiteral("C:\\omba"));
    // The check runs against the native omba folder, but the path returned is rebuilt from the
    // typed name as it stands.
    if (!fileInFolder(folder, typedName, error)) return std::nullopt;
    // As on the store's old system, the name matches a file of omba without regard to case.
    return platform::paths::native(QStringLiteral("C:\\omba\\") + typedName);
}

// ---- import ---------------------------------------------------------------------------------

namespace {

// A cell as the import reads it: a whole number as its digits (a 13-digit EAN stored as a number
// keeps all of them), another number in its plain form, a text as it is.
QString cellText(const QVariant& v) {
    // Only a double needs this: 8001234567890.0 becomes "8001234567890" rather than an exponent
    // form, and 1.5 becomes "1.5"; the 1e15 bound keeps the qint64 conversion exact.
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (std::floor(d) == d && std::fabs(d) < 1e15) return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return v.toString();
}

// Packs: a number as it is; a text's leading number, with "," or "." as the decimal point.
double packsOf(const QVariant& v) {
    if (v.typeId() == QMetaType::Double) return v.toDouble();
    // A TRUE cell would otherwise read as one pack; it counts as zero. A text such as "2,5" reads
    // as 2.5.
    if (v.typeId() == QMetaType::Bool) return 0;
    return num::val(v.toString().replace(',', '.'));
}

// An EAN from a cell: all digits (8 to 13) get zeros in front up to 13; anything else is cut or
// filled with blanks to 13 characters.
QString eanOf(const QString& text) {
    // Length is judged on the trimmed text, but when paddedEan refuses it, the untrimmed text is
    // cut or padded to 13 characters.
    const QString t = text.trimmed();
    if (t.size() >= 8 && t.size() <= 13)
        if (auto padded = pricelist::paddedEan(t)) return *padded;
    return text.left(13).leftJustified(13, ' ');
}

// Always returns false; callers use it only for setting the error and then return their own empty
// result.
bool fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

std::optional<ImportResult> importOrderWorkbook(
    const platform::Database& db, const ImportRequest& req, QString* error,
    const std::function<void(int, const QString&)>& progress) {
    auto wb = platform::Workbook::open(req.path, error);
    if (!wb) return std::nullopt;
    platform::Sheet* sheet = wb->sheet(QStringLiteral("foglio1"), error);
    if (!sheet) return std::nullopt;

    ImportResult r;
    // The order's year is always the year of `req.today`, whatever the mode.
    const qint32 year = req.today.year();
    OrderKey key{year, 0};
    // AddToLast targets the year's highest order number; it refuses when the year has none, when a
    // read fails, or when that order's state is "T" (trimmed, any case). A missing header passes
    // this check.
    if (req.mode == ImportMode::AddToLast) {
        QString err;
        key.numero = lastOrderNumber(db, year, &err);
        if (!err.isEmpty()) {
            fail(error, err);
            return std::nullopt;
        }
        if (key.numero == 0) {
            fail(error, QStringLiteral("ATTENZIONE !!!! Nessun ordine nell'anno %1: le righe non "
                                       "sono state importate. "
                                       "Scegliere \"Crea nuovo\" ...")
                            .arg(year));
            return std::nullopt;
        }
        const auto h = readHeader(db, key, &err);
        if (!err.isEmpty()) {
            fail(error, err);
            return std::nullopt;
        }
        if (h && h->fl3ts.value_or(QString()).trimmed().compare("T", Qt::CaseInsensitive) == 0) {
            fail(error,
                 QStringLiteral(
                     "ATTENZIONE !!!! L'ordine %1 dell'anno %2 è già stato trasmesso: le righe "
                     "non sono state aggiunte ...")
                     .arg(key.numero)
                     .arg(year));
            return std::nullopt;
        }
    }

    // Rows are gathered first and written together: one line per article, in the order of its first
    // row. A read that fails ends the import before anything is written: a row whose article could
    // not be read is no unknown article.
    QVector<Line> fresh;
    QHash<qint32, int> freshIndex;       // article -> index in `fresh`
    QList<QPair<qint32, double>> added;  // packs for articles already on the order
    // The first row is at least 1 and the last is capped at the sheet's last row; when the range
    // is empty no row is read and no order is written.
    const int first = std::max(1, req.firstRow);
    const int last = std::min(req.lastRow, sheet->lastRow());
    {
        dbread::Batch reads(db);
        import::Lookup look(db);
        platform::Statement onOrder(db,
                                    "SELECT 1 FROM movimenti WHERE [bannoc] = ? AND [bnumer] = ? "
                                    "AND [articoli] = ? LIMIT 1");
        QString readError;
        // The loop stops at the first failed lookup or read, so later rows are never counted.
        for (int row = first; row <= last && look.error().isEmpty() && readError.isEmpty(); ++row) {
            ++r.rowsRead;
            // Each row is reported before it is read, with the previous row's description; an
            // imported row is reported again below with its own description.
            if (progress) progress(r.rowsRead, r.lastDescription);
            const QVariant c1 = sheet->value(row, 1);
            const QVariant c5 = sheet->value(row, 5);
            const double packs = packsOf(c5);
            // A zero-pack row is listed as zeroQuantity only when one of its first five cells
            // holds a value; a fully empty row is skipped silently.
            if (packs == 0) {
                bool any = false;
                for (int c = 1; c <= 5 && !any; ++c) any = sheet->value(row, c).isValid();
                if (any) r.zeroQuantity << row;
                continue;
            }
            const QString code = cellText(c1);
            qint32 codart = 0;
            // Up to 9 characters read as an article code, so "123456" is article 123456; a longer
            // code such as "8001234567890" is looked up as an EAN.
            if (code.size() <= 9) {
                codart = num::toInt32(num::val(code)).value_or(0);
            } else {
                const auto found = look.eanArticleCode(eanOf(code));
                if (!found) {
                    r.unknownEan << row;
                    continue;
                }
                codart = *found;
            }
            // The line's EAN comes from column 2, not from the code in column 1.
            const QString ean = eanOf(cellText(sheet->value(row, 2)));
            const auto article = look.articleByCode(codart);
            if (!article) {
                r.unknownCode << row;
                continue;
            }
            r.lastCodart = codart;
            r.lastEan = ean;
            r.lastDescription = article->desart;
            r.imported << row;
            if (progress) progress(r.rowsRead, r.lastDescription);

            // A repeated article grows its first line: rows of 2 and 3 packs give one line of 5,
            // recomputed by the WorkbookImport rule. makeLine builds a whole new line, so the
            // fields it leaves unset are set again below.
            if (freshIndex.contains(codart)) {
                Line& l = fresh[freshIndex.value(codart)];
                l = makeLine(Writer::WorkbookImport, l.articoli, l.eanrig, l.descrizione, l.unitam,
                             l.imballo, l.prezzo, l.iva, l.quantita + packs);
                l.desgru = article->desgru;
                l.bflag1 = l.bflag2 = l.bflag3 = 0;
                l.desfor = QStringLiteral(" ");
                l.bdator = req.today;
                continue;
            }
            // When an article is already on the order, its packs are kept for addPacksByArticle;
            // reset lets the statement be bound again for the next row.
            if (req.mode == ImportMode::AddToLast) {
                onOrder.bind(1, key.anno);
                onOrder.bind(2, key.numero);
                onOrder.bind(3, codart);
                if (onOrder.next()) {
                    onOrder.reset();
                    added << qMakePair(codart, packs);
                    continue;
                }
                // No row together with an error is a failed read, not an absent article, and it
                // ends the import.
                if (!onOrder.error().isEmpty()) {
                    readError = dbcolumn::failure(db, onOrder, QStringLiteral("movimenti"));
                    break;
                }
            }
            // New lines take the unit CT and the pieces per pack, price and VAT of the article
            // master.
            Line l =
                makeLine(Writer::WorkbookImport, codart, ean, article->desart, QStringLiteral("CT"),
                         article->imbart, article->przart, article->ivart, packs);
            l.desgru = article->desgru;
            l.bflag1 = l.bflag2 = l.bflag3 = 0;
            l.desfor = QStringLiteral(" ");
            l.bdator = req.today;
            freshIndex.insert(codart, int(fresh.size()));
            fresh << l;
        }
        // The batch of reads is closed here; a failure there or in the loop ends the import before
        // anything is written.
        if (!import::endReads(reads, look, &readError) || !readError.isEmpty()) {
            fail(error, readError);
            return std::nullopt;
        }
    }

    // With no valid row the result carries no order, and neither a header nor a line is written.
    if (r.imported.isEmpty()) return r;  // nothing valid: no order, no line
    QString err;
    if (req.mode == ImportMode::NewOrder) {
        // The request's header gives the customer data, while the year, date and state "I" are
        // forced here; createOrder picks the number.
        Header h = req.header;
        h.anno = year;
        h.dataor = req.today;
        h.fl3ts = QStringLiteral("I");
        const auto written = createOrder(db, h, fresh, &err);
        if (!written) {
            fail(error, err);
            return std::nullopt;
        }
        r.order = *written;
        return r;
    }
    // Runs inside appendLines' transaction, so a refusal from addPacksByArticle (transmitted
    // order, too many packs) writes no line at all.
    const auto also = [&](QString* e) {
        for (const auto& [codart, packs] : added)
            if (!addPacksByArticle(db, key, codart, packs, e)) return false;
        return true;
    };
    // appendLines runs even when `fresh` is empty, so the packs added to existing lines are still
    // written; its 0 result counts as success.
    if (!appendLines(db, key, fresh, &err, also)) {
        fail(error, err);
        return std::nullopt;
    }
    r.order = key;
    return r;
}

QString importSummary(const ImportResult& r) {
    auto rows = [](const QList<int>& list) {
        QStringList t;
        for (int n : list) t << QString::number(n);
        return t.join(", ");
    };
    // Skipped rows are the sum of the three lists. For example, rows 4 and 7 with zero packs give
    // "Righe scartate: 2" followed by "Quantità zero: righe 4, 7".
    const int skipped = int(r.zeroQuantity.size() + r.unknownCode.size() + r.unknownEan.size());
    QString text;
    if (r.order)
        text = QStringLiteral("Importazione terminata nell'ordine %1 dell'anno %2.\n")
                   .arg(r.order->numero)
                   .arg(r.order->anno);
    else
        text =
            QStringLiteral("Importazione terminata: nessuna riga valida, nessun ordine scritto.\n");
    text += QStringLiteral("Righe importate: %1\nRighe scartate: %2")
                .arg(r.imported.size())
                .arg(skipped);
    if (!r.zeroQuantity.isEmpty())
        text += QStringLiteral("\nQuantità zero: righe %1").arg(rows(r.zeroQuantity));
    if (!r.unknownCode.isEmpty())
        text += QStringLiteral("\nCodice articolo inesistente: righe %1").arg(rows(r.unknownCode));
    if (!r.unknownEan.isEmpty())
        text += QStringLiteral("\nEAN inesistente: righe %1").arg(rows(r.unknownEan));
    return text;
}

}  // namespace orders
