#pragma once
// The window side of an editable grid (platform/editgrid.h): the row the user leaves is stored (a
// refused one is told and the grid goes back to it), Enter shows what a row comes to, Esc drops
// the edits of a changed row, Delete deletes the rows picked by their selectors at once (a failed
// deletion is told), and the arrows move from cell to cell until the clerk types in one or asks to
// edit it.
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

#include "platform/editgrid.h"

class QLineEdit;
class QTableView;
class QWidget;

namespace ui {

class GridEditing : public QObject {
public:
    // Sets `grid` up over `model`: typed into at any trigger, several rows picked at once.
    GridEditing(QTableView* grid, platform::EditGridBase* model);

    // Stores the row the grid is on, with the cell being typed in it; false when it is refused,
    // the refusal told (a cell's once the program is back in its event loop).
    bool storePending();
    // Puts the grid on `row`, in the column it stands in, as the program moves it: no cell's box
    // opens, so the focus and the keys stay where the clerk is.
    void showRow(int row);
    // Sets the grid's columns from the model's widths and widens `window` to show them all, then
    // and whenever a typed row widens a column.
    void layColumns(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void rowLeft(const QModelIndex& previous, int currentRow);
    bool key(int key);

    QTableView* m_grid;
    // compared only: events still come while the grid is being destroyed
    const QObject* m_viewport;
    QWidget* m_window = nullptr;
    platform::EditGridBase* m_model;
    bool m_reverting = false;
    // The cell the clerk asked to edit (F2, a click on the current cell) before its box opened,
    // and the box he asked to edit: the arrows move in its text.
    QPersistentModelIndex m_askedCell;
    QPointer<QLineEdit> m_asked;
};

}  // namespace ui
