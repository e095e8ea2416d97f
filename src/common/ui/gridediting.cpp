#include "common/ui/gridediting.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTableView>
#include <algorithm>

#include "common/ui/cells.h"
#include "common/ui/msgbox.h"
#include "common/ui/ui.h"

namespace ui {
namespace {

void tell(QWidget* grid, const platform::RowRefusal& refusal) {
    msg::show(refusal.message, refusal.critical ? msg::Icon::Critical : msg::Icon::None);
    // a window manager need not give the window back its activation when the box goes
    if (grid->isVisible()) grid->activateWindow();
}

}  // namespace

GridEditing::GridEditing(QTableView* grid, platform::EditGridBase* model)
    : QObject(grid), m_grid(grid), m_viewport(grid->viewport()), m_model(model) {
    grid->setModel(model);
    NumberCells* cells = numberCells(grid);
    for (int c = 0; c < model->columnCount(); ++c) cells->setDecimals(c, model->shownDecimals(c));
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->verticalHeader()->setDefaultSectionSize(twips(255));

    // a typed row widens the columns it shows whole (numberCells): the window then widens too, so
    // that every column stays in view
    connect(model, &QAbstractItemModel::dataChanged, this, [this] {
        if (m_window && missingWidth(m_grid, m_model->columnCount()) > 0)
            widenToShowColumns(m_window, m_grid);
    });
    connect(model, &platform::EditGridBase::failed, this,
            [](const QString& error) { msg::show(error, msg::Icon::Critical); });
    connect(model, &platform::EditGridBase::refused, this,
            [](const QString& message) { msg::show(message); });
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { m_askedCell = QPersistentModelIndex(); });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                rowLeft(previous, current.row());
            });
    onKey(grid, [this](int k) { return key(k); });
    // the boxes the grid opens on its cells
    grid->viewport()->installEventFilter(this);
    // Enter in a cell being typed reaches the cell's box first, which hands the typed text to the
    // model only later (a queued commit), then goes on to the grid (key below). Tab, an arrow or a
    // click that leaves the cell commit it before the grid moves.
}

bool GridEditing::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_viewport) {
        if (e->type() == QEvent::ChildPolished) {  // whole by then, and about to show
            if (auto* box = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(e)->child())) {
                box->installEventFilter(this);
                if (m_askedCell.isValid() && m_askedCell == m_grid->currentIndex()) m_asked = box;
                m_askedCell = QPersistentModelIndex();
            }
        } else if (e->type() == QEvent::MouseButtonPress ||
                   e->type() == QEvent::MouseButtonDblClick) {
            // a click on the current cell asks to edit it (the grid opens its box later); a click
            // on another cell only reaches it
            const QModelIndex at =
                m_grid->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            m_askedCell = at.isValid() && at == m_grid->currentIndex() ? QPersistentModelIndex(at)
                                                                       : QPersistentModelIndex();
        }
        return false;
    }
    // the event first: others still come while the box is being destroyed
    const bool click =
        e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
    if (!click && e->type() != QEvent::KeyPress) return false;
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box) return false;
    if (click) {
        m_asked = box;
        return false;
    }
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_F2) m_asked = box;
    if ((k->key() != Qt::Key_Left && k->key() != Qt::Key_Right) ||
        (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // A cell's box opens as the cell is reached, its text all selected: until the clerk types,
    // moves in it or asks to edit it (F2, a click or a double click on it), Left and Right go on to
    // the next cell, as Up and Down do, instead of only putting the cursor at an end of the text
    // (where the next key would then be typed).
    const bool untouched =
        box != m_asked && (box->text().isEmpty() || box->selectedText() == box->text());
    if (!untouched || m_grid->indexWidget(m_grid->currentIndex()) != box) return false;
    QCoreApplication::sendEvent(m_grid, e);
    return true;
}

void GridEditing::layColumns(QWidget* window) {
    m_window = window;
    setColumnsTwips(window, m_grid, [this](int column) { return m_model->widthTwips(column); });
}

void GridEditing::rowLeft(const QModelIndex& previous, int currentRow) {
    const int previousRow = previous.row();
    if (m_reverting || previousRow < 0 || previousRow == currentRow) return;
    const std::optional<platform::RowRefusal> refusal = m_model->storeRow(previousRow);
    if (!refusal) return;
    tell(m_grid, *refusal);
    // the refused row stays in editing with what was typed, on the cell the clerk left (a click
    // that left the row may have been on another column)
    const QScopedValueRollback reverting(m_reverting, true);
    m_grid->setCurrentIndex(m_model->index(previousRow, qMax(0, previous.column())));
}

bool GridEditing::storePending() {
    // the cell being typed belongs to the row; a text it refused is told first, and the row stays
    leaveCell(m_grid);
    if (refusalWaiting(m_grid)) return false;
    const std::optional<platform::RowRefusal> refusal =
        m_model->storeRow(m_grid->currentIndex().row());
    if (!refusal) return true;
    tell(m_grid, *refusal);
    return false;
}

void GridEditing::showRow(int row) {
    const QAbstractItemView::EditTriggers triggers = m_grid->editTriggers();
    m_grid->setEditTriggers(triggers & ~QAbstractItemView::CurrentChanged);
    m_grid->setCurrentIndex(m_model->index(row, qMax(0, m_grid->currentIndex().column())));
    m_grid->setEditTriggers(triggers);
}

bool GridEditing::key(int key) {
    const int row = m_grid->currentIndex().row();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // the cell's box, while the cell is typed in
        // the typed text goes in first: the preview redraws the row, and would otherwise put the
        // model's old value back into the cell's box
        commitCell(m_grid);
        m_model->previewRow(row);
        return false;  // the grid still gets the key
    }
    if (key == Qt::Key_F2) m_askedCell = m_grid->currentIndex();  // the box F2 opens
    if (key == Qt::Key_Escape && m_model->isDirty(row)) {
        // a new row goes: the grid moves off it meanwhile, and must not store it as it leaves
        const QScopedValueRollback dropping(m_reverting, true);
        m_model->cancelRow(row);
        return true;
    }
    if (key == Qt::Key_Delete) {  // rows picked by their selectors; a cell keeps its own Delete
        QList<int> rows;
        for (const QModelIndex& i : m_grid->selectionModel()->selectedRows()) rows << i.row();
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (int r : rows) m_model->removeRows(r, 1);
        return !rows.isEmpty();
    }
    return false;
}

}  // namespace ui
