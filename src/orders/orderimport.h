#pragma once
// The import writer: what every importer of order lines from a file shares (the handheld
// terminals of every model, another store's order file). An importer reads its own layout; this
// writer finds the articles, makes the lines, writes a new order or adds to an existing one, and
// gives the progress the import windows show. All writes go through orderstore.
//
//   lookup     Lookup: articleByEan (the first `codean` row of the EAN, letter case aside as the
//              column compares, then its `articolo`), articleByCode, and soleEanContaining /
//              FirstEanContaining for terminals that scan part of a code; a read that fails is
//              kept in error(), and the import then writes nothing
//   lines      importLine (an article found) and unknownLine (article 999999, quantity kept),
//              both with the amount rule of the terminal acquisitions (Writer::TerminalNew)
//   new order  writeNewOrder: one transaction, the number taken when written, lines 1..n
//   add        addToOrder: grows the first line with the same EAN or adds a line after the
//              highest one; an order that is missing or already transmitted ("T") is refused
//   progress   progressStep / progressShown: the 0..1200 bar of the import windows
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

#include "common/dbread.h"
#include "common/eancode.h"
#include "common/textsearch.h"
#include "orders/orderstore.h"
#include "orders/quickentry.h"
#include "platform/database.h"

namespace orders::import {

// ---- lookup -----------------------------------------------------------------------------------

// The lookups of one import, each statement prepared once (a file may hold thousands of codes).
// A lookup that cannot read finds nothing, as one that finds no row does: the two are told apart
// by error(), which the import asks before it writes anything.
class Lookup {
public:
    explicit Lookup(const platform::Database& db);
    // Empty unless a statement could not be prepared or a read failed; then the first failure,
    // naming the file, the table and the reason. The lines made since are not to be written.
    const QString& error() const { return m_error; }
    // The article code (`codare`) of the first `codean` row whose `eanare` equals `ean` (letter
    // case aside, as the column compares); nothing when no row has it or `ean` is no EAN.
    std::optional<qint32> eanArticleCode(const QString& ean);
    // The article `codart`; nothing when `articolo` does not hold it.
    std::optional<Article> articleByCode(qint32 codart);
    // The article of the first `codean` row whose `eanare` equals `ean` as eanArticleCode() has
    // it; nothing when no row has it, its article is not in `articolo`, or `ean` is no EAN.
    std::optional<Article> articleByEan(const QString& ean);
    // eanArticleCode(ean) and the article of that code, read by one statement.
    struct EanArticle {
        std::optional<qint32> codare;
        std::optional<Article> article;
    };
    EanArticle byEan(const QString& ean);
    // The EAN of the first `codean` row (in table order) of article `codare`; nothing when the
    // article has none.
    std::optional<QString> firstEanOf(qint32 codare);
    // The one EAN of `codean` that contains `part` (plain characters, any case); nothing when no
    // EAN or more than one EAN contains it, or `part` is no EAN: a part that fits several articles
    // names none of them.
    std::optional<QString> soleEanContaining(const QString& part);

private:
    // After a step that gave no row: whether `q` stopped on a failure, which error() then keeps.
    // Asked only then, so that a found row costs nothing more.
    bool failed(const platform::Statement& q, const char* table);
    // bound and read straight through SQLite: each of them runs once or twice per line
    platform::Statement m_ean;
    platform::Statement m_article;
    platform::Statement m_firstEan;
    platform::Statement m_byEan;
    // the search of a code scanned in part, prepared at its first use (few codes need it)
    platform::Database m_db;
    textsearch::PieceQuery m_pieces;
    std::optional<platform::Statement> m_soleIndexed;
    std::optional<platform::Statement> m_soleScanned;
    QString m_error;
};

// Ends the reads of an import whose articles `look` found: `error` gets the lookups' first
// failure or, when they had none, why the reads could not be ended. False when either failed: the
// lines made are then not to be written.
bool endReads(dbread::Batch& reads, const Lookup& look, QString* error);

// For each of `parts` (plain characters, letters in any case): the EAN of the first `codean` row,
// in table order, that contains it, and that row's article code. Every part of an import is sought
// in one pass over `codean`, as a search per part would read the whole table each time. A part that
// is no EAN (eancode::isNoEan) is never sought.
class FirstEanContaining {
public:
    FirstEanContaining(const platform::Database& db, const QStringList& parts);
    struct Found {
        QString ean;
        // the row's `codare`, which is the one eanArticleCode(ean) gives: no earlier row holds the
        // same EAN, as it would contain the part too
        std::optional<qint32> codare;
    };
    // Nothing when no EAN contains `part`, or it was not among the parts.
    std::optional<Found> find(const QString& part) const;
    // Empty unless reading `codean` failed.
    const QString& error() const { return m_error; }

private:
    QHash<QByteArray, Found> m_found;  // by the folded part
    QString m_error;
};

// ---- lines ------------------------------------------------------------------------------------

// Width of the description an imported line carries.
inline constexpr int kDescriptionWidth = 35;

// The line of `packs` of article `a` with EAN `eanrig` at price `price` (the article's list price
// unless the importer found another): description blank-padded to 35, the price kept to four
// decimals, pieces = packs x pieces per pack, amount = packs x price x pieces per pack.
Line importLine(const Article& a, const QString& eanrig, double packs, double price);
inline Line importLine(const Article& a, const QString& eanrig, double packs) {
    return importLine(a, eanrig, packs, a.przart);
}
// The line of a code whose article was not found: article 999999, "Articolo non Trovato !!!!!!!"
// padded to 35, unit "00", pieces per pack, price, VAT, pieces and amount 0, the packs kept.
Line unknownLine(const QString& eanrig, double packs);

// ---- writing ----------------------------------------------------------------------------------

// The header of an order that the store's own terminal wrote: customer 1 (the store), its name and
// price list, state "I".
Header storeHeader(qint32 anno, const QDate& dataor, const QString& dsccliente,
                   const QString& codlis);

// Writes `h` and its lines in one transaction. The number is the year's highest + 1, taken inside
// the transaction (`h.numero` is only what the window proposed); the lines get 1..n in the order
// given and, when they carry no date, the order's date. Returns the order written, or nothing
// with `error` set (nothing written).
std::optional<OrderKey> writeNewOrder(const platform::Database& db, const Header& h,
                                      QVector<Line> lines, QString* error = nullptr);

// Why addToOrder refused or failed.
enum class AddOutcome { Added, NoOrder, Transmitted, Failed };
struct AddResult {
    AddOutcome outcome = AddOutcome::Failed;
    QDate dataor;        // the order's date (Added)
    qint16 lastBns = 0;  // the order's highest line number afterwards (Added)
    QString error;       // the reason, a text for the user
    bool ok() const { return outcome == AddOutcome::Added; }
};
// Adds `lines` to the existing order `key` in one transaction (mergeLinesByEan). Refused, with
// nothing written, when the order has no header (also order number 0) or its state is "T".
AddResult addToOrder(const platform::Database& db, const OrderKey& key, const QVector<Line>& lines,
                     BlankEan blank = BlankEan::Merges);

// ---- progress ---------------------------------------------------------------------------------

// The import windows' progress bar runs from 0 to this.
inline constexpr int kProgressMax = 1200;
// The step of one line of a file of `lines` lines: 1000 / lines rounded half to even (3 -> 333,
// 400 -> 2, 2000 or more -> 0); 0 for an empty file.
int progressStep(qint64 lines);
// What the bar shows for a running total: files of 601-666 or 1201-1999 lines pass the bar's end,
// which it then keeps showing.
int progressShown(qint64 total);

// The bar of one import: advance() once per line of a file of `lines` lines adds the step and
// hands what the bar shows to `show` (which may be empty).
class Progress {
public:
    Progress(qint64 lines, std::function<void(int shown)> show)
        : m_step(progressStep(lines)), m_show(std::move(show)) {}
    int advance() {
        m_total += m_step;
        const int shown = progressShown(m_total);
        if (m_show) m_show(shown);
        return shown;
    }

private:
    int m_step = 0;
    qint64 m_total = 0;
    std::function<void(int)> m_show;
};

}  // namespace orders::import
