#pragma once
// Small helpers windows share: box colours, twip sizes, event hooks.
#include <QColor>
#include <QObject>
#include <functional>

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QModelIndex;
class QString;
class QTableView;
class QVariant;
class QWidget;

namespace ui {

// Pixels of a twip measure at the usual 96 dpi (15 twips a pixel).
inline int twips(int t) { return (t + 7) / 15; }

// Sets a grid column from the width in twips that the window was drawn with, taken as the least
// width: the column is also as wide as its heading and the rows in view need in the grid's font
// (a 13-digit EAN shows whole). A width of 0 hides the column.
void setColumnTwips(QTableView* grid, int column, double twips);
// Widens `window`, inside the screen, until `grid` shows every column without scrolling across.
// At the screen's edge the window's side margins narrow for the grid.
void widenToShowColumns(QWidget* window, QTableView* grid);
// How much wider `grid` must be to show its first `columns` columns (the hidden ones aside) beside
// a vertical scrollbar; negative when it has room to spare.
int missingWidth(const QTableView* grid, int columns);
// Sets every column of `grid` from its width in twips (0: the grid's default width), as
// setColumnTwips does, and widens `window` to show them all.
void setColumnsTwips(QWidget* window, QTableView* grid,
                     const std::function<int(int column)>& twips);
// The pixels `text` takes in `w`'s font, rounded up: a view elides a text a fraction of a pixel
// wider than its room, which the rounded width of QFontMetrics may hide.
int textWidth(const QWidget* w, const QString& text);
// Paints `w` (a notice just shown) before the thread is held by the work it announces. A window
// manager maps a new window some time after show(): until the server exposes it, a paint draws
// nothing, and the work would run under a black window. `paint` lets the windows paint: by default
// as in a long action (msg::paintDuringAction).
void paintBeforeWork(QWidget* w, void (*paint)() = nullptr);
// Widens a grid column, if need be, until `sample` (the widest value a clerk types there) shows
// whole in it.
void widenColumnFor(QTableView* grid, int column, const QString& sample);
// The widest quantity a clerk types in a grid (9.999,999 packs), in the grid's language.
void widenColumnForQuantity(QTableView* grid, int column);
// Keeps a read-only box at least as wide as its text, now and whenever its text changes, so that
// the window's layout shows it whole.
void fitText(QLineEdit* box);
// Puts the cursor of every box of `window` at its start, so that a text longer than its box, just
// filled from a record, is read from its beginning (setText leaves it scrolled to its end).
void showFromStart(QWidget* window);
// Keeps a list at least as wide as its longest line.
void fitLines(QAbstractItemView* list);
// Shows `text` in an editable list box whose rows carry codes, and makes the row of `code` the
// current one (none when the list lacks it): the list opens on the row shown, and the arrows and
// Return go on from it, not from the first row.
void showChoice(QComboBox* combo, const QVariant& code, const QString& text);

inline const QColor kYellow{0xFF, 0xFF, 0x00};

// Paints the background of an input box (a list box's face too); an invalid colour restores the
// system colours.
void paint(QWidget* w, const QColor& c = QColor());

// Makes the highlighted row of `view` its chosen row: `choose` runs with an index of that row
// whenever another row is highlighted, by a click, by the keys or by the program, and again on a
// click on the row already highlighted (a click always chooses). A row that only has the focus
// frame (Tab into the list) is not chosen until it is highlighted; Down, Up, Home, End, Page Up or
// Page Down highlight it where they cannot move (the list's only row, Up on the first). `view`
// keeps the selection model it has now.
void onRowChosen(QAbstractItemView* view, std::function<void(const QModelIndex& row)> choose);
// Calls `enter` with the current index of `view` on Return or Enter there while its row is
// highlighted: the key does what a click on that row does.
void onRowEntered(QAbstractItemView* view, std::function<void(const QModelIndex& row)> enter);

// Calls `f` on a mouse press inside `w` (before the widget handles it).
void onMousePress(QWidget* w, std::function<void()> f);
// Calls `f` when `w` receives the focus.
void onFocusIn(QWidget* w, std::function<void()> f);
// Calls `f` for a key pressed in `w`; `f` returns true when it used the key.
void onKey(QWidget* w, std::function<bool(int key)> f);

}  // namespace ui
