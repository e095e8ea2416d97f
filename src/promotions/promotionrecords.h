#pragma once
// The promotion records: headers in `locte`, lines in `locmo`, and the supplier article list
// `listi01` that the promotion-file imports look up. Every window and import that reads or writes
// a promotion goes through here.
//
// None of these functions opens a transaction of its own except where said: an import wraps its
// deletions and writes in one platform::Transaction, so that a failure leaves the old promotions.
// Texts are cut to their column widths; the fixed-width ones (description 35, EAN 13, unit 2,
// VAT 2) are also padded with blanks, as the tables have always held them. Dates are stored as
// ISO text, an invalid QDate as NULL.
#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

#include "common/eancode.h"
#include "platform/database.h"

namespace promotions {

struct PromotionKey {
    qint32 anno = 0;
    qint32 numero = 0;
    bool operator==(const PromotionKey&) const = default;
};

// One row of `locte`. Optional fields left empty are written as NULL.
struct Header {
    qint32 anno = 0;
    qint32 numero = 0;
    QDate data1;                        // first day of validity (sell-out); invalid: NULL
    QDate data2;                        // last day of validity
    std::optional<QString> dsccliente;  // the promotion's description
    std::optional<qint32> codutente = 1;
    QDate dataor;
    std::optional<qint32> cliente;
    std::optional<QString> tipo;  // "G" grid file, "P" fixed-position file, empty: wholesaler
    PromotionKey key() const { return {anno, numero}; }
};

// One row of `locmo`. The defaults are what every import writes; optional fields left empty are
// written as NULL.
struct Line {
    qint64 id = 0;  // the row's id in the table (read only): what a quantity is stored by
    qint32 bannoc = 0;
    qint32 bnumer = 0;
    std::optional<qint32> bns;  // addLine: nullopt takes the promotion's next line number
    QDate bdator;
    QString articoli;  // the article code as digits, as the import wrote it
    QString eanrig;
    QString descrizione;
    QString unitam;
    std::optional<qint32> imballo;
    QString iva;
    std::optional<double> costof, cosmp, przpro, przpub, marg, ric;
    std::optional<QString> taglia, codafo, desfor, desgru;
    std::optional<qint32> codrep;
    std::optional<QString> codfor;
    std::optional<double> sel;  // quantity to order, in packs; nullopt: none
    std::optional<QString> tipmov = QStringLiteral("AR");
    std::optional<qint32> quantita = 0, colli = 0, sconto = 0, scopro = 0, commesso = 0;
    std::optional<qint32> codute = 1;
    std::optional<double> prezzo;
    std::optional<qint32> codpro;
    std::optional<qint32> bflag1;
    std::optional<QString> bflag2;
    std::optional<QString> dsccolore;
    PromotionKey key() const { return {bannoc, bnumer}; }
};

// One row of `listi01`.
struct SupplierArticle {
    qint32 codart = 0;
    QString codafo, desart, desgru, desfor, umart, ivart;
    std::optional<double> cofart, cobart, cosmp, przpub;
};

using eancode::kNoEan;

// ---- headers --------------------------------------------------------------------------------

enum class Kinds { All, GridOnly };
// The headers in number order (GridOnly: those of kind "G").
QVector<Header> headers(const platform::Database& db, Kinds kinds = Kinds::All,
                        QString* error = nullptr);
// The header of user 1 with that key, if any (the imports' lookup).
std::optional<Header> findHeader(const platform::Database& db, const PromotionKey& key,
                                 QString* error = nullptr);
// Adds `h` unless a header of user 1 with its key exists. True when it was added; false when it
// was there already or the write failed (then `error` is set).
bool addHeaderIfMissing(const platform::Database& db, const Header& h, QString* error = nullptr);
// Adds `h` in place of every header with its key, whatever its kind or user.
bool replaceHeader(const platform::Database& db, const Header& h, QString* error = nullptr);

// ---- lines ----------------------------------------------------------------------------------

// The lines of one promotion in line order.
QVector<Line> lines(const platform::Database& db, const PromotionKey& key,
                    QString* error = nullptr);
// The lines of every promotion whose EAN is `ean`.
QVector<Line> linesByEan(const platform::Database& db, const QString& ean,
                         QString* error = nullptr);
// The highest line number of a promotion, 0 when it has none.
qint32 lastLineNumber(const platform::Database& db, const PromotionKey& key);
// Adds a line. Without a line number it takes the promotion's highest + 1, so the lines of one
// promotion stay unique however an input file interleaves them. Returns the number written.
std::optional<qint32> addLine(const platform::Database& db, const Line& l,
                              QString* error = nullptr);

// Adds lines through one statement prepared once: the writer of the imports. Each line carries
// its number.
class LineWriter {
public:
    explicit LineWriter(const platform::Database& db);
    bool add(const Line& l, QString* error = nullptr);

private:
    platform::Database m_db;
    QSqlQuery m_insert;
    bool m_prepared = false;
};

// Sets the quantity of the line with row id `id` (nullopt clears it). False when the line is gone
// or the write failed.
bool setSel(const platform::Database& db, qint64 id, std::optional<double> sel,
            QString* error = nullptr);
// The quantity of the line with row id `id`; nullopt when it has none or is gone.
std::optional<double> readSel(const platform::Database& db, qint64 id, QString* error = nullptr);
// Applies a text typed in the quantity box to the line `id` by the ordering windows' rule
// (orders/priceorder typedQuantity): a number is stored, an empty text clears, 0, a text that
// starts with no number or more packs than an order line carries keeps. True when something was
// written.
bool storeTypedSel(const platform::Database& db, qint64 id, const QString& text,
                   QString* error = nullptr);

// ---- imports --------------------------------------------------------------------------------

// What an import deletes before it writes: every line, and every header (All) or only the headers
// of kind "G" (GridOnly). Run it inside the import's transaction.
bool deleteForImport(const platform::Database& db, Kinds headersToDelete, QString* error = nullptr);

// ---- the lookups of the imports -------------------------------------------------------------

// The article code of an EAN (`codean`), and the supplier article of a code or of a supplier's
// code (`listi01`), each through a statement prepared once. A lookup that fails sets `error` and
// finds nothing.
class Lookups {
public:
    explicit Lookups(const platform::Database& db);
    // The first article of `ean` (exactly as given).
    std::optional<qint32> articleOfEan(const QString& ean, QString* error = nullptr);
    std::optional<SupplierArticle> supplier(qint32 codart, QString* error = nullptr);
    std::optional<SupplierArticle> supplierByCode(const QString& codafo, QString* error = nullptr);

private:
    // Prepared at their first use and read straight through SQLite: an import runs them for
    // every line.
    platform::Statement& statement(std::optional<platform::Statement>& q, const char* sql);
    platform::Database m_db;
    std::optional<platform::Statement> m_ean, m_code, m_codafo;
};

std::optional<SupplierArticle> supplierArticle(const platform::Database& db, qint32 codart,
                                               QString* error = nullptr);
std::optional<SupplierArticle> supplierArticleByCode(const platform::Database& db,
                                                     const QString& codafo,
                                                     QString* error = nullptr);

}  // namespace promotions
