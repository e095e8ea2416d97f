#pragma once
// How every grid of the program shows and takes numbers. A number cell shows its value with the
// Italian comma, grouped by thousands, with every decimal it holds (at least those its column asks
// for: three for quantities and packs); Qt's own delegate would keep six significant digits and
// show 9999.999 as "10000". A number cell is typed into as text in a plain box (never a spin box,
// which cuts decimals and reads a point): what the clerk typed reaches the model as typed, and the
// field's own rule reads or refuses it as its entry box does. Whole numbers held as integers
// (codes, years, row numbers) show as plain digits.
#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

class QAbstractItemView;

namespace ui {

class NumberCells : public QStyledItemDelegate {
public:
    explicit NumberCells(QObject* parent);

    // The decimals a column's numbers show at least.
    void setDecimals(int column, int decimals);
    int decimals(int column) const { return m_decimals.value(column, 0); }

    // What a cell shows.
    QString text(const QModelIndex& index) const;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // Hands the typed text to the model. The boxes that the model or the window ask for meanwhile
    // (why the text is refused) are shown once Qt is out of the commit, whatever left the cell:
    // Qt closes and frees the cell's box while an event loop runs inside its commit. The grid then
    // goes back to the refused cell, with the focus, so that the keys go on from there.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    // Tab in a cell's box on the last cell of its row leaves the grid (numberCells).
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QHash<int, int> m_decimals;
    // The box whose text was last refused, and that text: Enter commits a cell twice (the grid's
    // key, then the box's own queued commit), and a refusal is told once.
    mutable QPointer<QWidget> m_refusedBox;
    mutable QString m_refusedText;
};

// The grid's NumberCells, put on it at the first call: every grid and table of the program gets
// it where the grid is made, after its model. A cell that changes (a typed value, the total it
// makes) widens its column to show it whole, in the rows in view; a window that lists other rows
// lays its columns out again itself. A grid that takes no typing (no edit trigger) only lists
// rows: Tab leaves it for the next control, as it leaves a list, instead of going round its cells.
// A grid typed into goes round its cells, and Tab on a row's last cell (Shift+Tab on its first)
// leaves it for the next (previous) control.
NumberCells* numberCells(QAbstractItemView* grid);

// Runs `leave`, what hands over a text typed in a cell or a box as the clerk leaves it, holding the
// boxes it asks for (why the text is refused): they are shown once the program is back in its
// event loop, out of the key, click or commit that left, where a box's own event loop would run
// the events of the leaving under it. Then, while `context` lives, its window is active again and
// `back` runs, to let the keys go on from where the refused text was typed. True when something is
// to be told.
bool leaveTelling(const std::function<void()>& leave, QObject* context, std::function<void()> back);
// Whether a text refused in `within` or a widget inside it (a cell, a box) waits to be told by
// leaveTelling. The window neither closes nor stores the row meanwhile: the box comes over it, and
// the keys go on from the refused text.
bool refusalWaiting(const QObject* within);

// Hands the text typed in the cell being edited, if any, to the model; its box stays open.
void commitCell(QAbstractItemView* grid);
// Commits the cell being edited and closes its box, as leaving the cell does.
void leaveCell(QAbstractItemView* grid);

}  // namespace ui
