/*
 * Builds the order editor's line queries and applies its single-line edits and totals on table
 * `movimenti`. A LineQuery becomes SQL through where() and order(), params() supplies the bound
 * text for the EAN and description searches, and run() hands the pieces to queryLines. The packs
 * and unit edits each read the line by rowid, recompute its amount and write it back. orderTotals
 * sums an order's rows, and totalsText formats those sums for the total boxes.
 */
#include "orders/orderlines.h"

#include <QSqlRecord>

#include "common/numbers.h"

namespace orders {

const char* const kEditorSelect =
    "SELECT [Articoli],[Quantita]as Colli,[eanrig] as CodiceEan ,[Descrizione],[UnitaM]as "
    "UM,[Imballo]as Imb,"
    "[Prezzo]as Prezzo_C,[Iva],[totrig] as Totale,[Colli]as Pezzi,[bannoc] as anno, [bnumer] as "
    "numero,[bns],"
    "[desgru],[note] FROM movimenti ";

QString LineQuery::where() const {
    // Year and number are formatted in with arg(); only the typed search text goes through a "?"
    // bound by params().
    QString w = QString(" WHERE bnumer = %1 and  bannoc = %2").arg(key.numero).arg(key.anno);
    switch (form) {
        case Form::Page:
            return w + QString(" and bns >= %1").arg(first);
        case Form::All:
            return w;
        case Form::Ean:
            // A search shows the lines from the first one whose text sorts at or after the typed
            // text, in the order order() gives. For example, "80" starts at the first EAN that
            // sorts at or after "80".
            return w + " and eanrig >= ? ";
        case Form::Description:
            return w + " and descrizione >= ?";
    }
    return w;
}

QString LineQuery::order() const {
    switch (form) {
        case Form::Ean:
            return " ORDER BY [bannoc],[bnumer],[eanrig]";
        case Form::Description:
            return " ORDER BY [bannoc],[bnumer],[descrizione]";
        case Form::Page:
        case Form::All:
            break;
    }
    // Page and All both fall through to line-number order.
    return " ORDER BY [bannoc],[bnumer],[bns]";
}

QVariantList LineQuery::params() const {
    // Only the two search forms put a "?" into where(), so this list must match those placeholders
    // one to one.
    if (form == Form::Ean || form == Form::Description) return {text};
    return {};
}

QVector<Line> LineQuery::run(const platform::Database& db, QString* error) const {
    // rowid keeps rows of equal sort keys (lines without a number, equal descriptions) in a stable
    // order
    return queryLines(db, where() + order() + ", rowid", params(), error);
}

qint32 pageForward(qint32 first) {
    // With 19 lines a page, 0 gives 19 and 19 gives 38; a negative result is raised to 0.
    const qint32 p = first + kPageLines;
    return p > 0 ? p : 0;
}

qint32 pageBack(qint32 first) {
    const qint32 p = first - kPageLines;
    return p > 0 ? p : 1;
}

// Integer division rounds down to a multiple of 19: last 45 gives 38, and last 18 gives 0.
qint32 pageOf(qint32 last) { return (last / kPageLines) * kPageLines; }

double typedPacks(const QString& text) {
    // The grid's own number form is tried first; otherwise commas become points, so "2,5" is read
    // as 2.5.
    if (const std::optional<double> v = num::typedNumber(text)) return *v;
    return num::val(QString(text).replace(',', '.'));
}

QString nextUnit(const QString& unit) {
    static const QStringList cycle{"CT", "PZ", "BS", "FR", "PD"};
    const int i = cycle.indexOf(unit);
    // A unit outside the cycle comes back unchanged; the modulo wraps PD round to CT.
    return i < 0 ? unit : cycle.at((i + 1) % cycle.size());
}

std::optional<Line> setLinePacks(const platform::Database& db, qint64 id, double packs,
                                 QString* error) {
    // The limit is checked before the read, so an oversized value touches no row.
    if (tooManyPacks(packs)) {
        if (error) *error = tooManyPacksMessage();
        return std::nullopt;
    }
    auto l = readLine(db, id, error);
    if (!l) return std::nullopt;
    l->quantita = packs;
    // Amount and pieces are recomputed from the stored price, unit and pieces per pack; only the
    // packs come from the caller.
    l->totrig = lineAmount(Writer::EditorQuantity, l->unitam, l->prezzo, l->imballo, packs);
    l->colli = pieces(packs, l->imballo);
    if (!writeLinePacks(db, *l, error)) return std::nullopt;
    return l;
}

bool writeLinePacks(const platform::Database& db, const Line& l, QString* error) {
    return db.exec("UPDATE movimenti SET [quantita] = ?, [totrig] = ?, [Colli] = ? WHERE rowid = ?",
                   {l.quantita, l.totrig, l.colli, l.id}, error);
}

std::optional<Line> setLineUnit(const platform::Database& db, qint64 id, const QString& unit,
                                QString* error) {
    auto l = readLine(db, id, error);
    if (!l) return std::nullopt;
    l->unitam = unit;
    // When unitChangeAmount gives nothing, the stored amount is written back unchanged together
    // with the new unit.
    if (auto a = unitChangeAmount(unit, l->prezzo, l->imballo, l->quantita)) l->totrig = *a;
    if (!db.exec("UPDATE movimenti SET [unitam] = ?, [totrig] = ? WHERE rowid = ?",
                 {l->unitam, l->totrig, id}, error))
        return std::nullopt;
    return l;
}

Totals orderTotals(const platform::Database& db, const OrderKey& key) {
    Totals t;
    // An order without rows leaves `empty` true and every sum 0, which totalsText turns into blank
    // boxes.
    for (const QSqlRecord& r : db.all("SELECT [totrig], [iva], [quantita] FROM movimenti "
                                      "WHERE [bannoc] = ? AND [bnumer] = ? ORDER BY [bns], rowid",
                                      {key.anno, key.numero})) {
        t.empty = false;
        const double amount = r.value("totrig").toDouble();
        t.taxable += amount;
        // VAT is added per line and left unrounded: amount 100 at rate 22 adds 22.
        t.vat += amount * r.value("iva").toDouble() / 100;
        t.packs += r.value("quantita").toDouble();
    }
    return t;
}

TotalsText totalsText(const Totals& t) {
    if (t.empty) return {};
    return {num::format(t.taxable, "#,###,###.00"), num::format(t.vat, "#,###,###.00"),
            num::format(t.total(), "#,###,###.00"), num::format(t.packs, "###,###")};
}

QString gridAmount(double v) { return num::format(v, "#,###,##0.000"); }

}  // namespace orders
