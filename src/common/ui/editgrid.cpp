/*
 * Binds a table view to an editing model so that a row is offered for storing when the current row
 * moves off it, and certain keys act on rows. The constructor hands the model to the grid, enables
 * typing and extended selection, then routes current-row changes to rowLeft, key presses to key,
 * and the delegate's Enter-close to key as Return. rowLeft and storePending both ask the model to
 * store a row and show its refusal through tell; rowLeft also puts the current index back on the
 * refused row.
 */
#include "common/ui/editgrid.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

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
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->verticalHeader()->setDefaultSectionSize(twips(255));

    connect(model, &platform::EditGridBase::failed, this,
            [](const QString& error) { msg::show(error, msg::Icon::Critical); });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                rowLeft(previous.row(), current.row());
            });
    onKey(grid, [this](int k) { return key(k); });
    // Enter in a cell being typed reaches the delegate, not the grid
    connect(grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // SubmitModelCache is the hint an editor closes with on Enter, so the row preview
                // runs as it would for Enter on the grid; key's result is not used here.
                if (hint == QAbstractItemDelegate::SubmitModelCache) key(Qt::Key_Return);
            });
}

void GridEditing::layColumns(QWidget* window) {
    setColumnsTwips(window, m_grid, [this](int column) { return m_model->widthTwips(column); });
}

void GridEditing::rowLeft(int previousRow, int currentRow) {
    // m_reverting is set while rowLeft itself moves the current index back, so that move does not
    // try to store the row it leaves.
    if (m_reverting || previousRow < 0 || previousRow == currentRow) return;
    const std::optional<platform::RowRefusal> refusal = m_model->storeRow(previousRow);
    if (!refusal) return;
    tell(*refusal);
    // the refused row stays in editing with what was typed
    m_reverting = true;
    // With no current index the column is -1; qMax turns that into column 0 so the index is valid.
    const int column = qMax(0, m_grid->currentIndex().column());
    m_grid->setCurrentIndex(m_model->index(previousRow, column));
    m_reverting = false;
}

bool GridEditing::storePending() {
    const std::optional<platform::RowRefusal> refusal =
        m_model->storeRow(m_grid->currentIndex().row());
    // An empty optional means the row was stored or needed nothing, and the caller may go on.
    if (!refusal) return true;
    tell(*refusal);
    return false;
}

bool GridEditing::key(int key) {
    const int row = m_grid->currentIndex().row();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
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
        // Rows are removed from the highest number down, so the rows still to go keep their
        // numbers: with rows 2 and 5 picked, removing 5 first leaves row 2 where it was.
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (int r : rows) m_model->removeRows(r, 1);
        return !rows.isEmpty();
    }
    return false;
}

}  // namespace ui
