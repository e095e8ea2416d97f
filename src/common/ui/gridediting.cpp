#include "common/ui/gridediting.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

#include "common/ui/cells.h"
#include "common/ui/msgbox.h"
#include "common/ui/ui.h"

namespace ui {
namespace {

void tell(const platform::RowRefusal& refusal) {
    msg::show(refusal.message, refusal.critical ? msg::Icon::Critical : msg::Icon::None);
}

}  // namespace

GridEditing::GridEditing(QTableView* grid, platform::EditGridBase* model)
    : QObject(grid), m_grid(grid), m_model(model) {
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
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                rowLeft(previous.row(), current.row());
            });
    onKey(grid, [this](int k) { return key(k); });
    // Enter in a cell being typed reaches the cell's box first, which hands the typed text to the
    // model only later (a queued commit), then goes on to the grid (key below). Tab, an arrow or a
    // click that leaves the cell commit it before the grid moves.
}

void GridEditing::layColumns(QWidget* window) {
    m_window = window;
    setColumnsTwips(window, m_grid, [this](int column) { return m_model->widthTwips(column); });
}

void GridEditing::rowLeft(int previousRow, int currentRow) {
    if (m_reverting || previousRow < 0 || previousRow == currentRow) return;
    const std::optional<platform::RowRefusal> refusal = m_model->storeRow(previousRow);
    if (!refusal) return;
    tell(*refusal);
    // the refused row stays in editing with what was typed
    m_reverting = true;
    const int column = qMax(0, m_grid->currentIndex().column());
    m_grid->setCurrentIndex(m_model->index(previousRow, column));
    m_reverting = false;
}

bool GridEditing::storePending() {
    // the cell being typed belongs to the row
    leaveCell(m_grid);
    const std::optional<platform::RowRefusal> refusal =
        m_model->storeRow(m_grid->currentIndex().row());
    if (!refusal) return true;
    tell(*refusal);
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
    if (key == Qt::Key_Escape && m_model->isDirty(row)) {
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
