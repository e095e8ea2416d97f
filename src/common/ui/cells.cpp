#include "common/ui/cells.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QScopeGuard>
#include <QTableView>
#include <algorithm>
#include <optional>

#include "common/numbers.h"
#include "common/ui/msgbox.h"
#include "common/ui/ui.h"

namespace ui {
namespace {

// Where a refused text was typed, one entry per refusal not yet told (leaveTelling).
QList<QPointer<QObject>> g_untold;

// A number with decimals (SQLite's REAL, a double a model computed); integers are not grouped.
bool isFractional(const QVariant& v) {
    const int type = v.typeId();
    return !v.isNull() && (type == QMetaType::Double || type == QMetaType::Float);
}

// A whole number held as an integer (a code, a year, a row number): plain digits, the form it is
// typed in and read back.
bool isInteger(const QVariant& v) {
    const int type = v.typeId();
    return !v.isNull() &&
           (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
            type == QMetaType::ULongLong || type == QMetaType::Short || type == QMetaType::UShort);
}

// Widens the columns of the cells in rows `from`..`to` and columns `left`..`right` that are in
// view (the rows a grid is fitted to) to what they now show: grow only.
void showWhole(QTableView* grid, const NumberCells* cells, int from, int to, int left, int right) {
    const QAbstractItemModel* model = grid->model();
    if (!model || model->rowCount() == 0) return;
    const int first = std::max(from, std::max(0, grid->rowAt(0)));
    const int below = grid->rowAt(grid->viewport()->height() - 1);
    const int last = std::min(to, below < 0 ? model->rowCount() - 1 : below);
    for (int r = first; r <= last; ++r) {
        if (grid->isRowHidden(r)) continue;
        for (int c = left; c <= right; ++c)
            if (!grid->isColumnHidden(c)) widenColumnFor(grid, c, cells->text(model->index(r, c)));
    }
}

// Tab (true) or Shift+Tab (false) when `e` is one of them, pressed without Ctrl or Alt.
std::optional<bool> tabForward(const QEvent* e) {
    if (e->type() != QEvent::KeyPress) return std::nullopt;
    const auto* k = static_cast<const QKeyEvent*>(e);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return std::nullopt;
    if (k->key() == Qt::Key_Backtab) return false;
    if (k->key() == Qt::Key_Tab) return !(k->modifiers() & Qt::ShiftModifier);
    return std::nullopt;
}

// Whether Tab (Shift+Tab) on `cell` of a grid that keeps Tab for its cells leaves the grid: the
// cell is the last (the first) its row shows.
bool tabLeaves(const QAbstractItemView* grid, const QModelIndex& cell, bool forward) {
    const auto* table = qobject_cast<const QTableView*>(grid);
    if (!table || !grid->tabKeyNavigation() || !cell.isValid()) return false;
    const QHeaderView* header = table->horizontalHeader();
    const int count = header->count();
    for (int i = 0; i < count; ++i) {
        const int column = header->logicalIndex(forward ? count - 1 - i : i);
        if (!table->isColumnHidden(column)) return column == cell.column();
    }
    return false;
}

// Passes the focus from `grid` on to the next (previous) control, as Tab does out of a list.
void tabOut(QAbstractItemView* grid, bool forward) {
    grid->setTabKeyNavigation(false);
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(grid, &tab);
    grid->setTabKeyNavigation(true);
}

// Tab in a grid that takes no typing goes on to the next control. Decided at each Tab: a window
// may make its grid editable after the grid was made. A grid typed into keeps Tab for its cells
// but lets it go on from the last cell of a row (Shift+Tab from the first), so that the keys reach
// the window's buttons.
class ListTab : public QObject {
public:
    explicit ListTab(QAbstractItemView* grid) : QObject(grid), m_grid(grid) {
        grid->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == m_grid && e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
                m_grid->editTriggers() == QAbstractItemView::NoEditTriggers)
                m_grid->setTabKeyNavigation(false);
            const std::optional<bool> forward = tabForward(e);
            if (forward && tabLeaves(m_grid, m_grid->currentIndex(), *forward)) {
                tabOut(m_grid, *forward);
                return true;
            }
        }
        return false;
    }

private:
    QAbstractItemView* m_grid;
};

}  // namespace

NumberCells::NumberCells(QObject* parent) : QStyledItemDelegate(parent) {}

void NumberCells::setDecimals(int column, int decimals) { m_decimals.insert(column, decimals); }

QString NumberCells::text(const QModelIndex& index) const {
    const QVariant v = index.data(Qt::DisplayRole);
    if (isFractional(v)) return num::shown(v.toDouble(), decimals(index.column()));
    if (isInteger(v)) return v.toString();
    return displayText(v, QLocale());
}

void NumberCells::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant v = index.data(Qt::DisplayRole);
    if (isFractional(v)) option->text = num::shown(v.toDouble(), decimals(index.column()));
    if (isInteger(v)) option->text = v.toString();
}

QWidget* NumberCells::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const QVariant v = index.data(Qt::EditRole);
    if (!isFractional(v) && !isInteger(v))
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

void NumberCells::setModelData(QWidget* editor, QAbstractItemModel* model,
                               const QModelIndex& index) const {
    const QByteArray property = editor->metaObject()->userProperty().name();
    const QString typed = editor->property(property).toString();
    if (editor == m_refusedBox && typed == m_refusedText) return;
    QPointer<QAbstractItemView> grid = qobject_cast<QAbstractItemView*>(parent());
    const bool refused =
        leaveTelling([&] { QStyledItemDelegate::setModelData(editor, model, index); }, grid,
                     [grid, cell = QPersistentModelIndex(index)] {
                         if (!grid->isVisible() || !cell.isValid()) return;
                         // the focus first: a grid that opens a cell's box as the cell is reached
                         // gives the box the focus
                         grid->setFocus(Qt::OtherFocusReason);
                         grid->setCurrentIndex(cell);
                     });
    if (!refused) return;
    m_refusedBox = editor;
    m_refusedText = typed;
}

bool NumberCells::eventFilter(QObject* watched, QEvent* e) {
    // Tab in a cell's box on the row's last cell: the cell is left as Tab leaves it, and the focus
    // goes on out of the grid (see ListTab). The key is looked at first: other events still come
    // while the box or the grid is being destroyed.
    const std::optional<bool> forward = tabForward(e);
    auto* box = forward ? qobject_cast<QWidget*>(watched) : nullptr;
    auto* grid = forward ? qobject_cast<QAbstractItemView*>(parent()) : nullptr;
    if (box && grid && grid->indexWidget(grid->currentIndex()) == box &&
        tabLeaves(grid, grid->currentIndex(), *forward)) {
        emit commitData(box);
        emit closeEditor(box, QAbstractItemDelegate::NoHint);
        tabOut(grid, *forward);
        return true;
    }
    return QStyledItemDelegate::eventFilter(watched, e);
}

NumberCells* numberCells(QAbstractItemView* grid) {
    if (auto* cells = dynamic_cast<NumberCells*>(grid->itemDelegate())) return cells;
    auto* cells = new NumberCells(grid);
    grid->setItemDelegate(cells);
    new ListTab(grid);
    // a typed value changes other numbers of its row (a total, the pieces, a margin) that may be
    // wider than the columns were laid out for: the columns grow to show them whole
    auto* table = qobject_cast<QTableView*>(grid);
    if (QAbstractItemModel* model = grid->model(); table && model) {
        QObject::connect(model, &QAbstractItemModel::dataChanged, cells,
                         [table, cells, model](const QModelIndex& from, const QModelIndex& to) {
                             if (table->model() == model)
                                 showWhole(table, cells, from.row(), to.row(), from.column(),
                                           to.column());
                         });
    }
    return cells;
}

bool leaveTelling(const std::function<void()>& leave, QObject* context,
                  std::function<void()> back) {
    msg::HeldBoxes held;
    leave();
    const QList<msg::Request> told = held.take();
    if (told.isEmpty()) return false;
    const QPointer<QObject> where(context);
    g_untold << where;
    msg::awaitDue();
    // queued after what the leaving queued itself (the close of a cell's box that Enter left)
    QMetaObject::invokeMethod(
        qApp,
        [told, where, back = std::move(back)] {
            msg::showDue(told);
            // the refusal counts until the keys go on from the refused text
            const auto untold = qScopeGuard([&] { g_untold.removeOne(where); });
            if (!where) return;
            // a window manager need not give the window back its activation when the box goes
            if (auto* w = qobject_cast<QWidget*>(where.data()); w && w->isVisible())
                w->activateWindow();
            back();
        },
        Qt::QueuedConnection);
    return true;
}

bool refusalWaiting(const QObject* within) {
    for (const QPointer<QObject>& where : std::as_const(g_untold))
        for (const QObject* o = where.data(); o; o = o->parent())
            if (o == within) return true;
    return false;
}

void commitCell(QAbstractItemView* grid) {
    const QModelIndex current = grid->currentIndex();
    if (QWidget* box = grid->indexWidget(current))
        emit grid->itemDelegateForIndex(current)->commitData(box);
}

void leaveCell(QAbstractItemView* grid) {
    const QModelIndex current = grid->currentIndex();
    QWidget* box = grid->indexWidget(current);
    if (!box) return;
    commitCell(grid);
    emit grid->itemDelegateForIndex(current)->closeEditor(box, QAbstractItemDelegate::NoHint);
}

}  // namespace ui
