/*
 * Implements the older order editor's logic. OlderLineQuery builds and runs the positioned line
 * queries. writeOlderHeader decides whether a header is written at all. OlderGridModel fits the
 * shared editable grid to order lines. The model keeps its last query so that row commits use that
 * order's key. wholeRange and isAmount decide how each column's text is shown, checked and stored.
 */
#include "orders/olderorder.h"

#include "common/numbers.h"

namespace orders {
namespace {

// The layout of the older editor's grid.
std::vector<platform::EditGridBase::Column> layout() {
    return {
        {"Articoli", 600, false, false},  {"Colli", 600, false, false},
        {"CodiceEan", 1400, false, true}, {"Descrizione", 3200, false, true},
        {"UM", 350, false, true},         {"Imballo", 600, false, false},
        {"Prezzo", 900, false, false},    {"Iva", 600, false, false},
        {"Totale", 900, true, false},     {"Pezzi", 800, true, false},
        {"anno", 300, false, false},      {"numero", 250, false, false},
    };
}

}  // namespace

// ---- query ----------------------------------------------------------------------------------

OlderLineQuery OlderLineQuery::byCode(const OrderKey& k, const QString& typed) {
    // The typed value is rounded half to even before it becomes the lowest code listed.
    return {k, Form::Code, qint64(num::roundHalfEven(num::typedVal(typed))), {}};
}

QVector<Line> OlderLineQuery::run(const platform::Database& db, QString* error) const {
    // Every form is limited to the order's number and year, bound in that order before any search
    // value.
    QString sql = QStringLiteral(" WHERE [bnumer] = ? AND [bannoc] = ?");
    QVariantList params{key.numero, key.anno};
    switch (form) {
        case Form::All:
            sql += " ORDER BY [bannoc], [bnumer], [bns]";
            break;
        case Form::Code:
            // The search value is bound third, matching its placeholder after numero and anno.
            sql += " AND [articoli] >= ? ORDER BY [bannoc], [bnumer], [articoli]";
            params << code;
            break;
        case Form::Description:
            sql += " AND [descrizione] >= ? ORDER BY [bannoc], [bnumer], [descrizione]";
            params << text;
            break;
    }
    // rowid keeps rows of equal sort keys in a stable order
    return queryLines(db, sql + ", rowid", params, error);
}

// ---- header ---------------------------------------------------------------------------------

bool writeOlderHeader(const platform::Database& db, const OrderKey& key, const OlderHeader& h,
                      bool* added, QString* error) {
    if (added) *added = false;
    // A blank customer name writes nothing yet reports success, with added left false.
    if (h.dsccliente.trimmed().isEmpty()) return true;
    const bool isNew = h.nuovo == QLatin1String("S");
    // Goes on for "S" always, and for "N" only when the header exists; any other nuovo writes
    // nothing and succeeds.
    if (!isNew && !(h.nuovo == QLatin1String("N") && headerExists(db, key))) return true;
    // the site is only ever written by the site combo
    Header hd = newOrderHeader(key.anno, h.today, h.dsccliente, h.cliente, h.codlis);
    hd.numero = key.numero;
    if (!writeHeader(db, hd, error, false)) return false;
    // added turns true only after a successful write, and only for "S".
    if (added) *added = isNew;
    return true;
}

EnterPreview enterPreview(const QString& packs, const QString& price) {
    // Example: packs 3 at price 2.5 give pieces 3 and total 7.5, each as num::str text.
    const double p = cellNumber(packs);
    return {num::str(p), num::str(cellNumber(price) * p)};
}

// ---- grid -----------------------------------------------------------------------------------

OlderGridModel::OlderGridModel(QObject* parent) : EditGridModel(layout(), parent) {}

bool OlderGridModel::load(const platform::Database& db, const OlderLineQuery& q, QString* error) {
    // The query is stored before it runs, and setRows runs even when the run fails, so a failed
    // load still replaces the rows with what came back.
    m_query = q;
    QString err;
    QVector<GridLine> rows;
    for (const Line& l : q.run(db, &err)) rows << GridLine::fromLine(l);
    setRows(db, rows);
    // A null error pointer still gets false on failure.
    if (error) *error = err;
    return err.isEmpty();
}

namespace {
bool isAmount(int column) {
    return column == GcQuantita || column == GcImballo || column == GcPrezzo || column == GcIva ||
           column == GcTotale || column == GcPezzi;
}

// The cells of whole numbers: the article code, the pieces per pack and the VAT rate, whose
// two-character code the prints and the order file carry.
std::optional<num::WholeRange> wholeRange(int column) {
    switch (column) {
        case GcArticoli:
        case GcImballo:
            return num::kInt32Range;
        case GcIva:
            return num::WholeRange{0, 99};
        default:
            return std::nullopt;
    }
}
}  // namespace

QVariant OlderGridModel::shown(const GridLine& row, int column) const {
    const QString text = row.cell(GridColumn(column));
    // a whole number shows as plain digits, as it reads back; another number in Italian with its
    // decimals (ui::NumberCells); a text that is none as typed
    if (wholeRange(column))
        if (const std::optional<double> v = num::typedNumber(text))
            if (const std::optional<int64_t> whole = num::asWhole(*v)) return qlonglong(*whole);
    if (isAmount(column))
        if (const std::optional<double> v = num::typedNumber(text)) return *v;
    return text;
}

int OlderGridModel::shownDecimals(int column) const {
    // Packs, price, total and pieces show three decimals; the other columns show none.
    return column == GcQuantita || column == GcPrezzo || column == GcTotale || column == GcPezzi
               ? 3
               : 0;
}

QString OlderGridModel::refusal(int column, const QString& text) const {
    // Whole columns are checked against their range. Among the others, only packs and price are
    // checked as numbers, and an empty cell is accepted there.
    if (const std::optional<num::WholeRange> r = wholeRange(column))
        return num::wholeRefusal(text, *r);
    const bool number = column == GcQuantita || column == GcPrezzo;
    if (!number || text.trimmed().isEmpty() || num::typedNumber(text)) return {};
    return num::notANumberMessage(text);
}

void OlderGridModel::type(GridLine& row, int column, const QString& text) {
    // a whole number is held as its plain digits, which every reader of the cell takes as typed
    if (const std::optional<num::WholeRange> r = wholeRange(column))
        if (const std::optional<int64_t> v = num::typedWhole(text, *r)) {
            row.setCell(GridColumn(column), QString::number(*v));
            return;
        }
    // Text that typedWhole does not accept is stored as typed.
    row.setCell(GridColumn(column), text);
}

std::optional<platform::RowRefusal> OlderGridModel::write(const platform::Database& db,
                                                          GridLine& row, const GridLine& stored,
                                                          const QSet<int>&) {
    // Without a callback the commit sees an empty customer.
    const QString customer = m_customerText ? m_customerText() : QString();
    const RowCommitResult r =
        conferma_riga(db, row, customer, m_query.key, RowCommitForm::OlderEditor);
    if (!r.cancel) return std::nullopt;
    // When too many packs were refused, only the packs cell goes back to the stored value; other
    // typed cells stay.
    if (r.tooManyPacks) row.setCell(GcQuantita, stored.cell(GcQuantita));
    return platform::RowRefusal{r.message, r.critical};
}

bool OlderGridModel::erase(const platform::Database& db, qint64 id, QString* error) {
    return deleteLine(db, id, error);
}

void OlderGridModel::preview(GridLine& row) {
    // Writes text into the pieces and total cells, shown until the row is committed.
    const EnterPreview p = enterPreview(row.cell(GcQuantita), row.cell(GcPrezzo));
    row.setCell(GcPezzi, p.pieces);
    row.setCell(GcTotale, p.total);
}

}  // namespace orders
