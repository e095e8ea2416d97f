#pragma once
// The order editor's rules without its widgets: the line query (page, all lines, EAN and
// description searches), the edits of one line (packs, unit, deletion) and the order totals.
#include <QString>
#include <QVariantList>
#include <QVector>
#include <optional>

#include "orders/orderstore.h"
#include "platform/database.h"

namespace orders {

// The editor's SELECT piece, as other windows expect to find it in the module context.
extern const char* const kEditorSelect;
// Lines per page: paging moves the first shown line number by this much.
inline constexpr int kPageLines = 19;

// Which lines the editor's grid shows and in which order.
struct LineQuery {
    enum class Form { Page, All, Ean, Description };
    OrderKey key;
    Form form = Form::Page;
    qint32 first = 0;  // Page: the lowest line number shown
    QString text;      // Ean, Description: the typed text (bound, never spliced)

    static LineQuery page(const OrderKey& k, qint32 first) { return {k, Form::Page, first, {}}; }
    static LineQuery all(const OrderKey& k) { return {k, Form::All, 0, {}}; }
    static LineQuery ean(const OrderKey& k, const QString& t) { return {k, Form::Ean, 0, t}; }
    static LineQuery description(const OrderKey& k, const QString& t) {
        return {k, Form::Description, 0, t};
    }

    // The WHERE and ORDER BY pieces, with "?" where `params()` are bound.
    QString where() const;
    QString order() const;
    QVariantList params() const;
    QVector<Line> run(const platform::Database& db, QString* error = nullptr) const;
};

// Paging: the first line number after "Avanti" and after "Indietro".
qint32 pageForward(qint32 first);
qint32 pageBack(qint32 first);
// The page that shows line `last` (what the entry windows set before refreshing the editor).
qint32 pageOf(qint32 last);

// The packs typed in the quantity box: a number in the form the grid shows it ("9.999,999"), else
// the leading number, "," or "." as decimal point, blanks ignored; 0 when the text does not begin
// with a number.
double typedPacks(const QString& text);

// The next unit of the double-click cycle CT -> PZ -> BS -> FR -> PD -> CT; any other text stays.
QString nextUnit(const QString& unit);

// Sets the packs of line `id` to `packs` (not 0): the amount follows the editor's quantity rule and
// the pieces become packs x pieces per pack. Returns the line as stored, nothing when it is gone
// or `packs` is more than a line can carry (tooManyPacksMessage in `error`).
std::optional<Line> setLinePacks(const platform::Database& db, qint64 id, double packs,
                                 QString* error = nullptr);
// Writes the packs, pieces and amount of `l` into its row as they are: given the line as read
// before a packs edit, it puts back what the line held.
bool writeLinePacks(const platform::Database& db, const Line& l, QString* error = nullptr);
// Sets the unit of line `id`; the amount follows the editor's unit rule (kept when pieces per pack
// is 0 or less). Returns the line as stored, nothing when it is gone.
std::optional<Line> setLineUnit(const platform::Database& db, qint64 id, const QString& unit,
                                QString* error = nullptr);

struct Totals {
    bool empty = true;   // the order has no line
    double taxable = 0;  // sum of the amounts
    double vat = 0;      // sum of amount x rate / 100, per line, unrounded
    double packs = 0;    // sum of the packs
    double total() const { return taxable + vat; }
};
Totals orderTotals(const platform::Database& db, const OrderKey& key);

// The texts of the four total boxes: taxable, VAT, total ("#,###,###.00") and packs ("###,###");
// all empty for an order without lines.
struct TotalsText {
    QString imponibile, imposta, totale, colli;
};
TotalsText totalsText(const Totals& t);

// A line amount as the grid shows it after a layout ("#,###,##0.000").
QString gridAmount(double v);

}  // namespace orders
