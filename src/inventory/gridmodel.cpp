/*
 * Keeps the month's rows as items, each holding the stored Row, the values on screen and the set
 * of columns typed into, and shows them to a Qt view with one extra empty row at the bottom.
 * Typing into that row appends a new item. storeRow passes a changed item through the before-store
 * hook and inventory::storeRow, and copies the stored row back only on success. removeRows deletes
 * stored rows in the database before dropping them from the model. load must run first, because it
 * sets the database that writes and deletions use.
 */
#include "inventory/gridmodel.h"

#include "common/numbers.h"

namespace inventory {
namespace {

// kLayout is indexed by Column value, so caption, widthTwips and locked expect a column from 0 to
// ColumnCount - 1.
struct ColumnLayout {
    const char* caption;
    int width;  // twips; 0: the grid's default
    bool locked;
};
// The layout of the editor's grid; "Pezzi" is the alias of Colli.
const ColumnLayout kLayout[ColumnCount] = {
    {"Quantita", 700, false}, {"Ean", 1400, false},   {"Descrizione", 4100, false},
    {"UM", 350, true},        {"Imballo", 600, true}, {"Prezzo ", 900, false},
    {"Iva", 400, false},      {"totrig", 1000, true}, {"Pezzi", 0, true},
    {"Anno", 0, true},        {"Mese", 0, false},     {"ns", 0, false},
};

// Cells of whole-number fields take only numbers (or nothing); quantity and price take any text,
// which the row check refuses.
bool acceptsText(int column, const QString& text) {
    // Only Iva, Mese and ns are checked here; the other editable columns take any text.
    if (column != ColIva && column != ColMese && column != ColNs) return true;
    return text.trimmed().isEmpty() || num::isNumeric(text);
}

// A null or invalid value gives an empty string, so setData treats clearing an already empty cell
// as no change. Numbers go through num::str, so the text compared and shown is the same formatted
// text.
QString display(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QString();
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
            return num::str(v.toDouble());
        default:
            return v.toString();
    }
}

}  // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

QString GridModel::caption(int column) { return QString::fromUtf8(kLayout[column].caption); }
void GridModel::setCaption(int column, const QString& text) {
    // The override is read only by headerData; the static caption() still returns the layout's
    // text.
    m_captions.insert(column, text);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int GridModel::widthTwips(int column) { return kLayout[column].width; }
bool GridModel::locked(int column) { return kLayout[column].locked; }

bool GridModel::load(const platform::Database& db, const MonthQuery& q, QString* error) {
    // The reset wraps the clearing so views drop their old indexes. When the read fails the grid
    // is left empty and false is returned after the reset.
    beginResetModel();
    m_db = db;
    m_query = q;
    m_rows.clear();
    QString err;
    const QVector<Row> rows = readRows(db, q, &err);
    // shown starts as a copy of the stored values, and nothing is marked changed.
    for (const Row& r : rows) m_rows << Item{r, r.values, {}, false};
    endResetModel();
    if (error) *error = err;
    return err.isEmpty();
}

QVector<Row> GridModel::rows() const {
    QVector<Row> out;
    for (const Item& it : m_rows)
        if (!it.isNew) out << it.row;
    return out;
}

QVector<qint64> GridModel::ids() const {
    QVector<qint64> out;
    for (const Item& it : m_rows)
        if (!it.isNew) out << it.row.id;
    return out;
}

bool GridModel::isDirty(int row) const {
    return row >= 0 && row < m_rows.size() && !m_rows[row].changed.isEmpty();
}

std::optional<Refusal> GridModel::storeRow(int row) {
    // Without a change, or before load has set a database, nothing is written and nothing is
    // returned, just as on success.
    if (!isDirty(row) || !m_db) return std::nullopt;
    Item& it = m_rows[row];
    // The candidate is built from the shown values. On a refusal the item keeps its shown values
    // and changed set, so the row stays as typed.
    Row candidate{it.row.id, it.shown};
    if (m_beforeStore)
        if (std::optional<Refusal> refusal = m_beforeStore(candidate, it.changed)) return refusal;
    QString error;
    if (!inventory::storeRow(*m_db, candidate, &error)) return Refusal{error, true};
    // The item takes the candidate as stored, so values the hook or storeRow filled in (such as
    // the row number) show.
    it.row = candidate;
    it.shown = candidate.values;
    it.changed.clear();
    it.isNew = false;
    // The whole row is signalled because the hook may have changed any column.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    return std::nullopt;
}

void GridModel::cancelRow(int row) {
    if (row < 0 || row >= m_rows.size()) return;
    // A row never stored has nothing to restore, so it is removed, and the empty row moves up.
    if (m_rows[row].isNew) {
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
        return;
    }
    m_rows[row].shown = m_rows[row].row.values;
    m_rows[row].changed.clear();
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void GridModel::setShown(int row, int column, const QVariant& value) {
    if (row < 0 || row >= m_rows.size()) return;
    // The column is not added to changed, so a preview alone never makes the row dirty.
    m_rows[row].shown[column] = value;
    emit dataChanged(index(row, column), index(row, column));
}

QVariant GridModel::shown(int row, int column) const {
    return row >= 0 && row < m_rows.size() ? m_rows[row].shown.value(column) : QVariant();
}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return int(m_rows.size()) + 1;  // the empty row at the bottom takes a new one
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole) {
        const int c = index.column();
        const bool text = c == ColEan || c == ColDescrizione || c == ColUnitaM;
        return QVariant::fromValue(Qt::AlignVCenter | (text ? Qt::AlignLeft : Qt::AlignRight));
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    // The empty bottom row, and any row past the items, shows nothing.
    if (index.row() >= m_rows.size()) return {};
    const QVariant v = m_rows[index.row()].shown.value(index.column());
    return v.isNull() ? QVariant() : QVariant(display(v));
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Locked columns, and any role other than EditRole, are refused.
    if (!index.isValid() || role != Qt::EditRole || locked(index.column())) return false;
    const QString text = value.toString();
    if (!acceptsText(index.column(), text)) return false;
    int row = index.row();
    // Typing into the empty row creates an item at index m_rows.size(), which is the empty row's
    // own index, and announces one row further down as the new empty row. Example: with 5 items
    // the empty row is row 5; typing there makes item 5, and row 6 becomes empty. Empty text
    // creates nothing.
    if (row >= m_rows.size()) {
        if (text.isEmpty()) return false;
        row = int(m_rows.size());
        beginInsertRows({}, row + 1, row + 1);  // the empty row moves down
        Item it;
        it.isNew = true;
        for (int c = 0; c < ColumnCount; ++c) it.shown << QVariant();
        m_rows << it;
        endInsertRows();
    }
    Item& it = m_rows[row];
    // Retyping the text already shown reports success without marking the cell changed.
    if (display(it.shown.value(index.column())) == text) return true;
    // Typed values are kept as text, or as null when empty, until the hook and the store turn them
    // into numbers.
    it.shown[index.column()] = text.isEmpty() ? QVariant() : QVariant(text);
    it.changed.insert(index.column());
    emit dataChanged(this->index(row, index.column()), this->index(row, index.column()));
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!locked(index.column())) f |= Qt::ItemIsEditable;
    return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Horizontal)
        return section >= 0 && section < ColumnCount ? m_captions.value(section, caption(section))
                                                     : QVariant();
    // The vertical header marks only the empty bottom row, with "*".
    return section < m_rows.size() ? QVariant() : QVariant(QStringLiteral("*"));
}

bool GridModel::removeRows(int row, int count, const QModelIndex& parent) {
    // The range must lie within the items, so the empty bottom row cannot be removed.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_rows.size()) return false;
    QVector<qint64> ids;
    // Rows being typed have no id, so only stored rows reach deleteRows. If the deletion fails,
    // failed is emitted and the model keeps every row.
    for (int r = row; r < row + count; ++r)
        if (!m_rows[r].isNew) ids << m_rows[r].row.id;
    if (!ids.isEmpty()) {
        QString error;
        if (!m_db || !deleteRows(*m_db, ids, &error)) {
            emit failed(error);
            return false;
        }
    }
    beginRemoveRows({}, row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}

}  // namespace inventory
