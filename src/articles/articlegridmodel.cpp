/*
 * Layers a hash of shown values over the query model. run clears the hash, setShown fills it and
 * signals the cell, and data serves it ahead of the query for both display and edit. One column,
 * named through setEditable, takes typed text through the writer. A text the writer accepts is
 * shown in place of the query's value until the next run.
 */
#include "articles/articlegridmodel.h"

#include <QSqlRecord>

#include "common/numbers.h"

namespace pricelist {
namespace {
// Row in the upper 32 bits and column in the lower, so each cell has its own key: row 2, column 5
// gives 0x0000000200000005.
quint64 cellKey(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }
}  // namespace

GridModel::GridModel(QObject* parent) : platform::QueryModel(parent) {}

bool GridModel::run(const platform::Database& db, const Query& q, QString* error) {
    m_shown.clear();
    return platform::QueryModel::run(db, q.text(), q.params, error);
}

void GridModel::setShown(int row, int column, const QVariant& v) {
    m_shown.insert(cellKey(row, column), v);
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i);
}

// Gives -1 when the query has no such column; value() then returns an invalid QVariant.
int GridModel::columnOf(const QString& name) const { return record().indexOf(name); }

QVariant GridModel::value(int row, const QString& column) const {
    const int c = columnOf(column);
    return c < 0 ? QVariant() : data(index(row, c), Qt::DisplayRole);
}

void GridModel::setEditable(const QString& name, Writer write) {
    m_editableName = name;
    m_write = std::move(write);
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (index.isValid() && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        auto it = m_shown.constFind(cellKey(index.row(), index.column()));
        if (it != m_shown.constEnd()) return *it;
    }
    if (index.isValid() && role == Qt::DisplayRole) {
        const QVariant v = platform::QueryModel::data(index, role);
        // prices as the article card shows them: 1.234,568
        if (!v.isNull() && record().fieldName(index.column())
                                   .compare(QLatin1String("Prezzo"), Qt::CaseInsensitive) == 0)
            return num::format(v.toDouble(), QStringLiteral("###,##0.000"));
        return v;
    }
    if (index.isValid() && role == Qt::TextAlignmentRole) {
        // a typed quantity lines up with the numbers, before the next search reads it back
        const auto shown = m_shown.constFind(cellKey(index.row(), index.column()));
        const QVariant v = shown != m_shown.constEnd()
                               ? *shown
                               : platform::QueryModel::data(index, Qt::DisplayRole);
        const int type = v.metaType().id();
        if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    return platform::QueryModel::data(index, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = platform::QueryModel::flags(index);
    // A cell is editable only while both a writer and a column name are set, and only in the
    // column that name finds.
    if (index.isValid() && m_write && !m_editableName.isEmpty() &&
        index.column() == columnOf(m_editableName))
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // flags() holds every editable check, so setData refuses any cell it does not mark editable.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const QString text = value.toString();
    // A refused write leaves the cell as it was and reports the edit as failed to the view.
    if (!m_write(index.row(), text)) return false;
    // the cell shows what was stored: a number in Italian with its decimals, as every number cell
    const std::optional<double> number = num::typedNumber(text);
    // A text that typedNumber reads is shown as a double, a blank text as empty, and any other
    // text as typed.
    setShown(index.row(), index.column(),
             number ? QVariant(*number) : (text.trimmed().isEmpty() ? QVariant() : QVariant(text)));
    return true;
}

}  // namespace pricelist
