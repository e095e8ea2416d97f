#include "orders/olderorder.h"

#include "common/numbers.h"

namespace orders {
namespace {

struct ColumnLayout {
    const char* caption;
    int width;  // twips
    bool locked;
};
const ColumnLayout kLayout[GridColumnCount] = {
    {"Articoli", 600, false},     {"Colli", 600, false}, {"CodiceEan", 1400, false},
    {"Descrizione", 3200, false}, {"UM", 350, false},    {"Imballo", 600, false},
    {"Prezzo", 900, false},       {"Iva", 600, false},   {"Totale", 900, true},
    {"Pezzi", 800, true},         {"anno", 300, false},  {"numero", 250, false},
};

bool textColumn(int c) { return c == GcCodiceEan || c == GcDescrizione || c == GcUnitaM; }

}  // namespace

// ---- query ----------------------------------------------------------------------------------

OlderLineQuery OlderLineQuery::byCode(const OrderKey& k, const QString& typed) {
    return {k, Form::Code, qint64(num::roundHalfEven(num::val(typed))), {}};
}

QVector<Line> OlderLineQuery::run(const platform::Database& db, QString* error) const {
    QString sql = QStringLiteral(" WHERE [bnumer] = ? AND [bannoc] = ?");
    QVariantList params{key.numero, key.anno};
    switch (form) {
        case Form::All:
            sql += " ORDER BY [bannoc], [bnumer], [bns]";
            break;
        case Form::Code:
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
    if (h.dsccliente.trimmed().isEmpty()) return true;
    const bool isNew = h.nuovo == QLatin1String("S");
    if (!isNew && !(h.nuovo == QLatin1String("N") && headerExists(db, key))) return true;
    // the site is only ever written by the site combo
    Header hd = newOrderHeader(key.anno, h.today, h.dsccliente, h.cliente, h.codlis);
    hd.numero = key.numero;
    if (!writeHeader(db, hd, error, false)) return false;
    if (added) *added = isNew;
    return true;
}

EnterPreview enterPreview(const QString& packs, const QString& price) {
    const double p = cellNumber(packs);
    return {num::str(p), num::str(cellNumber(price) * p)};
}

// ---- grid -----------------------------------------------------------------------------------

OlderGridModel::OlderGridModel(QObject* parent) : QAbstractTableModel(parent) {}

QString OlderGridModel::caption(int column) { return QString::fromLatin1(kLayout[column].caption); }
int OlderGridModel::widthTwips(int column) { return kLayout[column].width; }
bool OlderGridModel::locked(int column) { return kLayout[column].locked; }

bool OlderGridModel::load(const platform::Database& db, const OlderLineQuery& q, QString* error) {
    beginResetModel();
    m_db = db;
    m_query = q;
    m_rows.clear();
    QString err;
    for (const Line& l : q.run(db, &err)) {
        const GridLine g = GridLine::fromLine(l);
        m_rows << Item{g, g, false, false};
    }
    endResetModel();
    if (error) *error = err;
    return err.isEmpty();
}

int OlderGridModel::storedCount() const {
    int n = 0;
    for (const Item& it : m_rows) n += it.isNew ? 0 : 1;
    return n;
}

bool OlderGridModel::isDirty(int row) const {
    return row >= 0 && row < m_rows.size() && m_rows[row].dirty;
}

const GridLine* OlderGridModel::line(int row) const {
    return row >= 0 && row < m_rows.size() ? &m_rows[row].line : nullptr;
}

std::optional<RowCommitResult> OlderGridModel::storeRow(int row, const QString& customerText) {
    if (!isDirty(row) || !m_db) return std::nullopt;
    Item& it = m_rows[row];
    GridLine candidate = it.line;
    const RowCommitResult r =
        conferma_riga(*m_db, candidate, customerText, m_query.key, RowCommitForm::OlderEditor);
    if (r.cancel) {
        // the completed cells stay in view, to be corrected; refused packs give way to the line's
        it.line = candidate;
        if (r.tooManyPacks) it.line.setCell(GcQuantita, it.stored.cell(GcQuantita));
        emit dataChanged(index(row, 0), index(row, GridColumnCount - 1));
        return r;
    }
    it.line = candidate;
    it.stored = candidate;
    it.dirty = false;
    it.isNew = false;
    emit dataChanged(index(row, 0), index(row, GridColumnCount - 1));
    emit headerDataChanged(Qt::Vertical, row, row + 1);
    return std::nullopt;
}

void OlderGridModel::cancelRow(int row) {
    if (row < 0 || row >= m_rows.size()) return;
    if (m_rows[row].isNew) {
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
        return;
    }
    m_rows[row].line = m_rows[row].stored;
    m_rows[row].dirty = false;
    emit dataChanged(index(row, 0), index(row, GridColumnCount - 1));
}

void OlderGridModel::previewRow(int row) {
    if (row < 0 || row >= m_rows.size()) return;
    GridLine& g = m_rows[row].line;
    const EnterPreview p = enterPreview(g.cell(GcQuantita), g.cell(GcPrezzo));
    g.setCell(GcPezzi, p.pieces);
    g.setCell(GcTotale, p.total);
    emit dataChanged(index(row, GcTotale), index(row, GcPezzi));
}

int OlderGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size()) + 1;
}

int OlderGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : GridColumnCount;
}

QVariant OlderGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (textColumn(index.column()) ? Qt::AlignLeft : Qt::AlignRight));
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    if (index.row() >= m_rows.size()) return {};
    return m_rows[index.row()].line.cell(GridColumn(index.column()));
}

bool OlderGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || locked(index.column())) return false;
    const QString text = value.toString();
    int row = index.row();
    if (row >= m_rows.size()) {
        if (text.isEmpty()) return false;
        row = int(m_rows.size());
        beginInsertRows({}, row + 1, row + 1);  // the empty row moves down
        m_rows << Item{{}, {}, false, true};
        endInsertRows();
    }
    Item& it = m_rows[row];
    if (it.line.cell(GridColumn(index.column())) == text) return true;
    it.line.setCell(GridColumn(index.column()), text);
    it.dirty = true;
    emit dataChanged(this->index(row, index.column()), this->index(row, index.column()));
    return true;
}

Qt::ItemFlags OlderGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!locked(index.column())) f |= Qt::ItemIsEditable;
    return f;
}

QVariant OlderGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Horizontal)
        return section >= 0 && section < GridColumnCount ? caption(section) : QVariant();
    return section < m_rows.size() ? QVariant() : QVariant(QStringLiteral("*"));
}

bool OlderGridModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_rows.size()) return false;
    // row by row, so that the grid never shows a line that is gone nor loses one that is not
    for (int r = row + count - 1; r >= row; --r) {
        QString error;
        if (!m_rows[r].isNew && (!m_db || !deleteLine(*m_db, m_rows[r].line.id, &error))) {
            emit failed(error);
            return false;
        }
        beginRemoveRows({}, r, r);
        m_rows.removeAt(r);
        endRemoveRows();
    }
    return true;
}

}  // namespace orders
