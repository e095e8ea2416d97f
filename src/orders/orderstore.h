#pragma once
#include <functional>
// The order records: headers in `testa`, lines in `movimenti`. Every window that creates, extends,
// edits or deletes an order goes through here, so the numbering and amount rules live in one place.
//
// Numbers are never reserved ahead: a window may propose nextOrderNumber() to show it, but the
// number an order really gets is taken inside the transaction that writes its header (createOrder),
// and a line's number inside the transaction that writes the line (appendLines). Two windows that
// proposed the same number therefore write two different orders.
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

#include "common/eancode.h"
#include "platform/database.h"

namespace orders {

struct OrderKey {
    qint32 anno = 0;
    qint32 numero = 0;
    bool operator==(const OrderKey&) const = default;
};

// One row of `testa`.
struct Header {
    qint32 anno = 0;
    qint32 numero = 0;
    QDate dataor;  // invalid: stored as NULL
    qint32 cliente = 1;
    QString dsccliente;  // stored blank-padded to 35 characters
    qint16 codsede = 0;
    QString dscsede;  // stored blank-padded to 35 characters
    QString codlis;
    std::optional<QString> fl3ts = QStringLiteral("I");  // nullopt: no state written
    OrderKey key() const { return {anno, numero}; }
};

// One row of `movimenti`. Optional fields left empty are written as NULL.
struct Line {
    qint64 id = 0;  // the row's id in the table (read only; what the editor edits by)
    qint32 bannoc = 0;
    qint32 bnumer = 0;
    std::optional<qint16> bns;  // appendLines numbers the line; nullopt when read without a number
    QDate bdator;               // invalid: NULL
    qint32 articoli = 0;
    QString eanrig;
    QString descrizione;
    QString unitam;
    double imballo = 0;   // pieces per pack
    double prezzo = 0;    // price of one piece
    double iva = 0;       // VAT rate in percent
    double quantita = 0;  // packs
    double colli = 0;     // pieces (field `Colli`)
    double totrig = 0;    // amount before VAT
    std::optional<QString> desgru;
    std::optional<QString> note;
    std::optional<QString> desfor;
    std::optional<qint32> bflag1, bflag2, bflag3;
};

// The marks of a line whose article is not in the article master.
inline constexpr qint32 kArticleNotFound = 999999;
inline const char* const kArticleNotFoundText = "Articolo non Trovato !!!!!!!";
using eancode::kNoEan;

// ---- what an order can take ------------------------------------------------------------------

// The most packs a line can carry: the order file holds the quantity in seven digits of
// thousandths of a pack.
inline constexpr double kMaxPacks = 9999.999;
// True when `packs` is more than a line can carry, either way, or not a number at all.
bool tooManyPacks(double packs);
// What a window that takes packs says when it refuses such a quantity.
QString tooManyPacksMessage();
// The same where the packs typed are rounded to a whole number before they are checked: the most
// such a line carries is 9.999, which a typed 9.999,999 (10.000 packs) exceeds.
QString tooManyWholePacksMessage();

// True when the order has been transmitted (state "T"): no line is ever added to it.
bool isTransmitted(const platform::Database& db, const OrderKey& key);
// What is said when lines were meant for a transmitted order.
QString transmittedMessage(const OrderKey& key);

// ---- line amounts ---------------------------------------------------------------------------

// The writers of order lines; each computes `totrig` by its own rule.
enum class Writer {
    QuickEntry,      // CT: price x pieces; other units: price x packs
    ArticleList,     // price x pieces, whatever the unit
    WorkbookImport,  // price x pieces, rounded to cents
    EditorQuantity,  // CT: price x pieces per pack x packs; other units: price x packs
    EditorUnit,      // PZ: price x packs; other units: price x pieces per pack x packs; rounded to
                     // cents
    PriceList,       // price x pieces, from the price as read (the price-list order then stores
                     // `prezzo` rounded to cents; the copy-table order stores it as read)
    Promotion,    // offer cost x pieces (the caller passes the unrounded cost; `prezzo` stores it
                  // rounded)
    TerminalNew,  // packs x price x pieces per pack
};

// Pieces of a line as written: packs x pieces per pack.
double pieces(double packs, double perPack);
// `totrig` of a line written by `w`. Rounding to cents goes half to even. The editor's unit change
// keeps the old amount when pieces per pack is 0 or less: see unitChangeAmount.
double lineAmount(Writer w, const QString& unit, double price, double perPack, double packs);
// The amount after the editor's unit change: nothing (keep the old one) when pieces per pack <= 0.
std::optional<double> unitChangeAmount(const QString& unit, double price, double perPack,
                                       double packs);
// A complete line of article data, with `colli` and `totrig` computed by the rule of `w`.
Line makeLine(Writer w, qint32 articoli, const QString& eanrig, const QString& descrizione,
              const QString& unitam, double imballo, double prezzo, double iva, double quantita);

// ---- numbering ------------------------------------------------------------------------------

// The highest order number of `year`, 0 when the year has none, or when `testa` cannot be read:
// `error` then says why.
qint32 lastOrderNumber(const platform::Database& db, qint32 year, QString* error = nullptr);
// What a window proposes: the highest number + 1, 1 for an empty year. Not reserved.
qint32 nextOrderNumber(const platform::Database& db, qint32 year, QString* error = nullptr);
// What the user is told when no number can be given (`what`: "dell'ordine", "della promozione").
QString noNumeratorText(const QString& what);
// The highest line number of an order, 0 when it has no numbered line.
qint16 lastLineNumber(const platform::Database& db, const OrderKey& key);

// ---- headers --------------------------------------------------------------------------------

std::optional<Header> readHeader(const platform::Database& db, const OrderKey& key,
                                 QString* error = nullptr);
bool headerExists(const platform::Database& db, const OrderKey& key);
// The header of a new order as the order writers add it: state "I", no delivery site.
Header newOrderHeader(qint32 anno, const QDate& dataor, const QString& dsccliente, qint32 cliente,
                      const QString& codlis);

// Creates a new order: its number is the year's highest + 1, taken in the same transaction that
// adds the header and its lines (numbered 1, 2, ... in the order given; a line's own bns is
// ignored). `h.numero` is ignored. Returns the order written, or nothing with `error` set (nothing
// written). Work that must be stored together with the order's rows (a caller clearing the
// quantities that became lines): it runs inside the same transaction, and a false from it writes
// nothing.
using AlsoInWrite = std::function<bool(QString* error)>;

std::optional<OrderKey> createOrder(const platform::Database& db, Header h,
                                    const QVector<Line>& lines = {}, QString* error = nullptr,
                                    const AlsoInWrite& also = {});

// The header write of the order editor: adds the header of `h.key()` when missing (with `dataor`
// and `fl3ts` of `h`), otherwise rewrites customer, customer name, price list and site and keeps
// the stored date and state. Without `withSite` the stored site is left as it is (a header added
// then has none).
bool writeHeader(const platform::Database& db, const Header& h, QString* error = nullptr,
                 bool withSite = true);
// Sets the delivery site of an existing header; false when there is none.
bool setHeaderSite(const platform::Database& db, const OrderKey& key, qint16 codsede,
                   const QString& dscsede, QString* error = nullptr);

// ---- lines ----------------------------------------------------------------------------------

// Every line of an order in line order (lines without a number first).
QVector<Line> readLines(const platform::Database& db, const OrderKey& key,
                        QString* error = nullptr);
std::optional<Line> readLine(const platform::Database& db, qint64 id, QString* error = nullptr);
// The lines that a WHERE and ORDER BY of the program select (" WHERE ... ORDER BY ..."); outside
// values go in `params`, bound to the "?" of the pieces.
QVector<Line> queryLines(const platform::Database& db, const QString& whereAndOrder,
                         const QVariantList& params, QString* error = nullptr);
int lineCount(const platform::Database& db, const OrderKey& key);

// Appends lines to an order in one transaction; each gets the order's highest line number + 1,
// taken inside the transaction, and `bdator` today when the line has none. Returns the number of
// the last line written (0 when `lines` is empty), or nothing on failure (nothing written): also
// when the order has been transmitted (transmittedMessage) or a line carries too many packs
// (tooManyPacksMessage). createOrder refuses too many packs the same way.
std::optional<qint16> appendLines(const platform::Database& db, const OrderKey& key,
                                  const QVector<Line>& lines, QString* error = nullptr,
                                  const AlsoInWrite& also = {});
inline std::optional<qint16> appendLine(const platform::Database& db, const OrderKey& key,
                                        const Line& line, QString* error = nullptr) {
    return appendLines(db, key, {line}, error);
}

// Adds `packs` to the line of the order that has article `articoli` (workbook import): pieces
// become packs x pieces per pack and the amount is recomputed by the WorkbookImport rule. False
// when the order has no such line; false with `error` set when the order has been transmitted or
// the line would carry too many packs. addPacksByEan refuses the same way.
bool addPacksByArticle(const platform::Database& db, const OrderKey& key, qint32 articoli,
                       double packs, QString* error = nullptr);
// Adds `packs` to the first line of the order (in line order) with EAN `eanrig` (terminal
// additions). The line keeps its own price and pieces per pack; its pieces and amount follow them:
// `Colli` = packs x pieces per pack, `totrig` by the TerminalNew rule. False when the order has no
// such line, or when the write fails (then `error` is set).
bool addPacksByEan(const platform::Database& db, const OrderKey& key, const QString& eanrig,
                   double packs, QString* error = nullptr);
// Adds terminal lines to an order in one transaction: a line whose EAN the order already holds
// (also a line added earlier in the same call) grows that line by its packs (addPacksByEan);
// any other becomes a new line after the order's highest line number. A line of an article that
// meets a line of article 999999 (a code once unknown) makes it that article's line: it takes the
// article, description, unit, pieces per pack, price and VAT of the line added. Returns the number
// of the order's last line afterwards, or nothing on failure (nothing written). With
// BlankEan::NeverMerges a line whose EAN is blank always becomes a line of its own.
enum class BlankEan { Merges, NeverMerges };
std::optional<qint16> mergeLinesByEan(const platform::Database& db, const OrderKey& key,
                                      const QVector<Line>& lines, QString* error = nullptr,
                                      BlankEan blank = BlankEan::Merges);

// Rewrites line `l.id` with the fields of `l` (its year, number and date stay). A line without a
// number gets the order's highest + 1, taken in the same transaction; `l.bns` returns the number
// the line holds. False when the line is gone or the write fails.
bool updateLine(const platform::Database& db, Line& l, QString* error = nullptr);

bool deleteLine(const platform::Database& db, qint64 id, QString* error = nullptr);
// Deletes the lines and then the header of an order, in one transaction.
bool deleteOrder(const platform::Database& db, const OrderKey& key, QString* error = nullptr);
// Deletes the header of an order that has no line; an order with lines is left whole. The check
// and the deletion are one statement, so a failed read can never cost an order its lines.
bool deleteHeaderIfEmpty(const platform::Database& db, const OrderKey& key,
                         QString* error = nullptr);

// ---- the order list -------------------------------------------------------------------------

enum class StateFilter { Entered, Transmitted, Any };
// The headers of `year` (filtered by state) in number order.
QVector<Header> headersOfYear(const platform::Database& db, qint32 year, StateFilter f,
                              QString* error = nullptr);
// The headers dated `day`, in number order.
QVector<Header> headersOfDate(const platform::Database& db, const QDate& day,
                              QString* error = nullptr);

}  // namespace orders
