/*
 * Supplies the row-independent half of the editable grid: column layout lookups, caption overrides
 * kept apart from the layout, alignment, and a table shape one row longer than the rows held.
 */
#include "platform/editgrid.h"

namespace platform {

EditGridBase::EditGridBase(std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

QString EditGridBase::caption(int column) const {
    // A caption set through setCaption wins; otherwise the layout's UTF-8 caption. at() needs a
    // valid column.
    return m_captions.value(column, QString::fromUtf8(m_columns.at(column).caption));
}

void EditGridBase::setCaption(int column, const QString& text) {
    m_captions.insert(column, text);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int EditGridBase::widthTwips(int column) const { return m_columns.at(column).widthTwips; }
bool EditGridBase::locked(int column) const { return m_columns.at(column).locked; }

QVariant EditGridBase::alignment(int column) const {
    // A column out of range falls back to right alignment instead of reading m_columns.
    const bool text = column >= 0 && column < columnCount() && m_columns.at(column).text;
    return QVariant::fromValue(Qt::AlignVCenter | (text ? Qt::AlignLeft : Qt::AlignRight));
}

bool EditGridBase::sameAsShown(const QVariant& shown, const QString& text) {
    if (shown.toString() == text) return true;
    // Only doubles get the numeric comparison: for a shown 1.5, typing " 1,5" is trimmed and its
    // comma swapped, reads 1.5, and counts as unchanged.
    if (shown.typeId() != QMetaType::Double) return false;
    bool ok = false;
    const double typed =
        QString(text).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && typed == shown.toDouble();
}

int EditGridBase::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : heldRows() + 1;  // the empty row at the bottom takes a new one
}

int EditGridBase::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

Qt::ItemFlags EditGridBase::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!locked(index.column())) f |= Qt::ItemIsEditable;
    return f;
}

QVariant EditGridBase::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Horizontal)
        return section >= 0 && section < columnCount() ? QVariant(caption(section)) : QVariant();
    // Held rows get no label; only the empty bottom row shows "*".
    return section < heldRows() ? QVariant() : QVariant(QStringLiteral("*"));
}

}  // namespace platform
