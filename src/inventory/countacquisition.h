#pragma once
// The count acquisitions: the lines of a terminal's count file become rows of one month's
// inventory, each article found through the main database's EAN table and article master or,
// for the sibling program's variant, through its own article table.
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

#include "common/numbers.h"
#include "inventory/countfiles.h"
#include "platform/database.h"

namespace inventory {

inline const QString kNotFoundDescription = QStringLiteral("AAA Articolo non Trovato !!!!");
// Shown when a count file is not there when the acquisition starts.
inline const QString kCountFileMissing = QStringLiteral("File Dati Terminalino non esiste ...");
// The date message of every acquisition: year or month empty, not a number or out of range.
inline const QString kCountDateMessage =
    QStringLiteral(" Attenzione !!     Devi Inserire la data dell' Ordine ");

// The main database (path_db, or "c:\omba\dati.mdb" before the main window set it): opened read
// only when the program has no connection on it yet, else the open connection, which may write,
// is handed back. The inventory never writes it either way.
std::optional<platform::Database> mainDbReadOnly(QString* error = nullptr);

// An article of the main database as the inventory reads it.
struct MainArticle {
    qint32 codart = 0;
    QString desart;
    QString umart;
    QVariant ivart;
    QVariant przart;
    QString ea1art;
};
// A codean row found: its article code, and the article when the master holds it.
struct EanMatch {
    qint32 codare = 0;
    std::optional<MainArticle> article;
};

// Seeks EANs in codean (equal match on the text as given, letter case aside as the column
// compares, the first row in storing order) and their article in articolo: one EAN by a statement
// prepared once, many by one reading of the table (findAll).
class MainArticles {
public:
    explicit MainArticles(const platform::Database& db);
    // Nothing when codean has no such EAN, or on a database error (then `error` says which).
    std::optional<EanMatch> find(const QString& ean, QString* error = nullptr);
    // Seeks many EANs, each given with its place (a number from 0): `found` hears the place and
    // the match of each EAN codean holds, the match find() gives. When they are many for the
    // size of codean, the table is read once, joined to articolo, in place of a seek for each.
    // False on a database error.
    bool findAll(const QHash<QString, int>& eans,
                 const std::function<void(int, const EanMatch&)>& found, QString* error = nullptr);

private:
    // Whether `codes` EANs are found sooner by reading the whole of codean.
    bool readsWhole(qsizetype codes);
    platform::Database m_db;
    platform::Statement m_query;
};

// One row an acquisition appends to `inventario`.
struct CountRow {
    qint32 articolo = 0;
    QString ean;
    double prezzo = 0;
    double quantita = 0;
    double colli = 0;
    QString descrizione;  // 30 characters
    int iva = 0;
    QString unitam;  // 2 characters
    double totrig = 0;
};

// How the acquisitions through the main database differ: METEOR and EACQ skip quantity 0; EACQ
// completes short codes to 13 digits and keeps the article code it finds.
enum class MainVariant { Telxon, Meteor, Eacq };

// The rows of the lines, each handed to `write` in the lines' order; a false from `write` stops
// them (its error is its own). `progress` (EACQ) gets the bar's running value after each line it
// counts: the step of eacqStep() added up, not held to the bar's range.
bool rowsFromMain(MainVariant variant, const QVector<CountLine>& lines, MainArticles& lookup,
                  const std::function<bool(const CountRow&)>& write, QString* error = nullptr,
                  const std::function<void(int)>& progress = {});

// The cost of an article of `articoli` less its five discounts in turn, the cost and each
// result rounded to currency (4 decimals, halves to even); an empty discount is skipped.
num::Currency discountedCost(const QSqlRecord& article);

// The rows of METEOR article lines sought in the sibling program's articles: the code without
// its leading zeros, then "0" and that code; quantity 0 is kept. A code found by neither seek
// keeps the code without zeros.
bool rowsFromArticoli(const QVector<CountLine>& lines, const platform::Database& articles,
                      QVector<CountRow>* rows, QString* error = nullptr);

// Appends the rows to the inventory of (anno, mese) in one transaction, all or none. Unnumbered
// rows keep `ns` empty; numbered ones follow the month's highest row number, read in the same
// transaction.
bool appendCountRows(const platform::Database& inv, int anno, int mese,
                     const QVector<CountRow>& rows, bool numbered, QString* error = nullptr);

// The bytes of a count file named by a Windows path, or nothing when there is no such file.
std::optional<QByteArray> readCountFile(const QString& windowsPath, QString* error = nullptr);

// The count file of each acquisition, from the module context: the main window's paths, or
// the drive "c:" before it has set them.
// Telxon: nothing when the store record gives no usable store code (telxonCountFile).
std::optional<QString> telxonFile(const StoreRecord& record);
MeteorFile meteorFile();
QString eacqFile();
// The sibling program's variant: path_meteor, or "\meteor\dati1.dat" when it is empty.
QString planorbisFile();

// One acquisition through the main database, from the file's bytes to the committed rows.
struct AcquireResult {
    bool ok = false;
    QString error;
    int rows = 0;
};
AcquireResult acquireFromMain(MainVariant variant, CountLayout layout, const QByteArray& content,
                              int anno, int mese, const std::function<void(int)>& progress = {});
// The sibling program's acquisition of a METEOR article file, numbered after the month's rows.
AcquireResult acquirePlanorbis(const QByteArray& content, int anno, int mese);

}  // namespace inventory
