#pragma once
// The purchasing cooperative's article files and their loads into the article tables: the
// 63-character article file (with the terminal variation file it produces), the 56-character
// article file without EAN and the 49-character EAN file. Each load reads the whole file, writes
// in one transaction and says which line stopped it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "platform/database.h"
#include "platform/settings.h"

namespace cooperative {

// ---- the Telxon article record: 13 code, 30 description, 3 pack, "*" (47 bytes)
// Fields are cut or blank-padded to their width.
QByteArray telxonRecord(const QString& code, const QString& description, const QString& pack);
// An article code as a terminal code: 13 digits, zeros in front.
QString telxonCode(qint32 codart);

// The terminal variation file the 63-character load writes ("c:\Telxon\dati\varart.txt").
QString varartPath();

// The native path of a file setting: a Windows-style path ("\app\codean.txt") lies under the
// root, an absolute native path is taken as it is; empty when the setting is.
QString filePath(platform::Key key);

// ---- the 63-character article record
struct ArticleRecord {
    QString code;         // 1-6
    QString description;  // 7-36
    QString unit;         // 37-38
    QString pack;         // 39-41, kept as it stands for the terminal file
    QString vat;          // 42-43
    QString price;        // 44-50, thousandths
    QString ean;          // 51-63
};
// Cuts a line: a short line reads as padded with blanks, bytes after the 63rd are ignored.
ArticleRecord readArticle(const QByteArray& line);
// The 56-character record: code 1-7, description 8-37, unit 38-39, pack 42-44, VAT 45-46, price
// 50-56; no EAN. Cut like the 63-character one.
ArticleRecord readArticleNoEan(const QByteArray& line);

// ---- the 49-character EAN record: EAN 2-14, description 15-44
struct EanRecord {
    QString ean;
    QString description;
};
EanRecord readEan(const QByteArray& line);

// A numeric field: blanks around are ignored and a blank field is 0; nothing when it holds
// anything but digits (or does not fit 32 bits).
std::optional<qint32> wholeField(const QString& field);

// ---- loads
struct Skipped {
    int line = 0;  // 1-based
    QString reason;
};

struct Result {
    bool ok = false;
    QString error;  // why nothing was loaded (names the file, and the line when one caused it)
    int lines = 0;  // lines of the file
    int loaded = 0;
    QList<Skipped> skipped;
};

// Called before each line is written: its 1-based number, the count of lines, and the article.
using Progress =
    std::function<void(int line, int lines, const QString& code, const QString& description)>;

// The bar value for a line of the load, on the bar's range 0 to 20100: the share of 20000 that
// the lines done make, never past the range.
int progressValue(int line, int lines);

// The 63-character file at `file` into `articolo` and `codean`, and the terminal records of the
// loaded articles into `varart`. Records with code 0 or a code that is not a number are skipped
// and listed; a blank or all-zero EAN is stored in `ea1art` and written to the terminal records as
// it stands, but makes no `codean` row. The terminal file is
// replaced only when the tables were written: a failed load leaves both as they were.
Result loadArticles(const platform::Database& db, const QString& file, const QString& varart,
                    const Progress& progress = {});
// The 56-character file without EAN into `articolo`; the main EAN of every article it touches is
// emptied. Its price carries thousandths, like the 63-character file's.
Result loadArticlesNoEan(const platform::Database& db, const QString& file);
// The 49-character EAN file: each EAN becomes the main EAN of the article with its description
// (the first by description, then code) and is pointed at that article in `codean`.
Result loadEans(const platform::Database& db, const QString& file);

// "Righe scartate: ..." for the skipped lines of a load (empty when none).
QString skippedText(const QList<Skipped>& skipped);

}  // namespace cooperative
