#include "common/ui/cells.h"

#include <QAbstractItemView>
#include <QLineEdit>

#include "common/numbers.h"

namespace ui {
namespace {

// A number with decimals (SQLite's REAL, a double a model computed); integers are not grouped.
bool isFractional(const QVariant& v) {
    const int type = v.typeId();
    return !v.isNull() && (type == QMetaType::Double || type == QMetaType::Float);
}

}  // namespace

NumberCells::NumberCells(QObject* parent) : QStyledItemDelegate(parent) {}

void NumberCells::setDecimals(int column, int decimals) { m_decimals.insert(column, decimals); }

QString NumberCells::text(const QModelIndex& index) const {
    const QVariant v = index.data(Qt::DisplayRole);
    if (isFractional(v)) return num::shown(v.toDouble(), decimals(index.column()));
    return displayText(v, QLocale());
}

void NumberCells::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant v = index.data(Qt::DisplayRole);
    if (isFractional(v)) option->text = num::shown(v.toDouble(), decimals(index.column()));
}

QWidget* NumberCells::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const QVariant v = index.data(Qt::EditRole);
    const int type = v.typeId();
    if (!isFractional(v) && type != QMetaType::Int && type != QMetaType::LongLong &&
        type != QMetaType::UInt && type != QMetaType::ULongLong)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* box = new QLineEdit(parent);
    box->setFrame(false);
    box->setAlignment(option.displayAlignment);
    return box;
}

void NumberCells::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = qobject_cast<QLineEdit*>(editor);
    const QVariant v = index.data(Qt::EditRole);
    if (!box || v.isNull() || !v.canConvert<double>() || v.typeId() == QMetaType::QString) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // the value as the clerk types it: Italian comma, no thousands point, every decimal held
    box->setText(isFractional(v) ? num::shown(v.toDouble(), decimals(index.column()), false)
                                 : v.toString());
}

NumberCells* numberCells(QAbstractItemView* grid) {
    if (auto* cells = dynamic_cast<NumberCells*>(grid->itemDelegate())) return cells;
    auto* cells = new NumberCells(grid);
    grid->setItemDelegate(cells);
    return cells;
}

}  // namespace ui
