#include "inventory/inventorygridmodel.h"

#include "common/numbers.h"

namespace inventory {
namespace {

// The layout of the editor's grid; "Pezzi" is the alias of Colli.
std::vector<platform::EditGridBase::Column> layout() {
    return {
        {"Quantita", 700, false, false},    {"Ean", 1400, false, true},
        {"Descrizione", 4100, false, true}, {"UM", 350, true, true},
        {"Imballo", 600, true, false},      {"Prezzo ", 900, false, false},
        {"Iva", 400, false, false},         {"totrig", 1000, true, false},
        {"Pezzi", 0, true, false},          {"Anno", 0, true, false},
        {"Mese", 0, false, false},          {"ns", 0, false, false},
    };
}

}  // namespace

GridModel::GridModel(QObject* parent) : EditGridModel(layout(), parent) {}

bool GridModel::load(const platform::Database& db, const MonthQuery& q, QString* error) {
    m_query = q;
    QString err;
    setRows(db, readRows(db, q, &err));
    if (error) *error = err;
    return err.isEmpty();
}

QVariant GridModel::shown(const Row& row, int column) const {
    // numbers as held: the grid shows them in Italian with their decimals (ui::NumberCells), and
    // whole numbers as plain digits, as they read back
    const QVariant v = row.value(column);
    if (v.isNull()) return QVariant();
    if (wholeRange(column) && v.typeId() != QMetaType::QString) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (const std::optional<int64_t> whole = num::asWhole(d); ok && whole)
            return QVariant(qlonglong(*whole));
    }
    return v;
}

int GridModel::shownDecimals(int column) const {
    switch (column) {
        case ColQuantita:
        case ColPrezzo:
        case ColTotrig:
        case ColPezzi:
            return 3;
        default:
            return 0;
    }
}

// Number cells take only numbers (or nothing): a price that is none would give way to the
// article's without a word; a cell of whole numbers takes only a whole number it can hold. The
// quantity takes any text, which the row check refuses with its own message.
QString GridModel::refusal(int column, const QString& text) const {
    if (const std::optional<num::WholeRange> r = wholeRange(column))
        return num::wholeRefusal(text, *r);
    if (column != ColPrezzo || text.trimmed().isEmpty() || num::typedNumber(text)) return {};
    return num::notANumberMessage(text);
}

void GridModel::type(Row& row, int column, const QString& text) {
    // a whole number is held as its value, so that it shows as it will read back
    if (wholeRange(column)) {
        row.values[column] = wholeCell(column, text);
        return;
    }
    row.values[column] = text.isEmpty() ? QVariant() : QVariant(text);
}

std::optional<Refusal> GridModel::write(const platform::Database& db, Row& row, const Row&,
                                        const QSet<int>& changed) {
    Row candidate{row.id, row.values};
    if (m_beforeStore)
        if (std::optional<Refusal> refusal = m_beforeStore(candidate, changed)) return refusal;
    QString error;
    if (!inventory::storeRow(db, candidate, &error)) return Refusal{error, true};
    row = candidate;
    return std::nullopt;
}

bool GridModel::erase(const platform::Database& db, qint64 id, QString* error) {
    return deleteRows(db, {id}, error);
}

void GridModel::preview(Row& row) {
    const Preview p = enterPreview(row.value(ColQuantita), row.value(ColPrezzo));
    row.values[ColTotrig] = p.total;
    row.values[ColPezzi] = p.pieces;
}

Row GridModel::newRow() const {
    Row r;
    r.values = QVariantList(ColumnCount);
    return r;
}

}  // namespace inventory
