#pragma once
// Typing into a grid cell as the clerk does: a key typed on the cell opens its box, the rest is
// typed into that box, and a key or a click leaves it.
#include <QModelIndex>
#include <QString>
#include <optional>
#include <string>
#include <vector>

class QAbstractItemView;
class QLineEdit;
class QTableView;

namespace testing_go {

enum class Leave { Enter, Tab, Down, Up, Click };
const char* leaveName(Leave how);

// Makes `cell` current, types `text` (not empty) into the box the grid opens on it, and leaves it
// by `how`; Click clicks on `clickTo`. False when the grid opened no box.
bool typeInCell(QAbstractItemView* grid, const QModelIndex& cell, const QString& text, Leave how,
                const QModelIndex& clickTo = QModelIndex());

// Types `text` into `cell` as typeInCell does and leaves the box open, its text not yet handed to
// the grid. The box, or nullptr when the grid opened none.
QLineEdit* typeInCellAndStay(QAbstractItemView* grid, const QModelIndex& cell, const QString& text);

// Leaves `box` (a cell's, or a box beside `grid`) by `how`; Click clicks on `clickTo` in `grid`.
void leaveBox(QAbstractItemView* grid, QLineEdit* box, Leave how, const QModelIndex& clickTo);

// A text that a quantity box beside a grid refuses: one that is no number ("tre"), refused as the
// box is left by `how`, or more packs than an order line carries ("20000": 2, 20, 200 and 2000
// are stored on the way), refused as it is typed.
struct QuantityRefusal {
    QString typed;
    std::optional<Leave> how;  // none: refused as typed
    QString message;
    std::string name() const;
};
// "tre" left by each of `leaves`, then "20000".
std::vector<QuantityRefusal> quantityRefusals(const std::vector<Leave>& leaves);
// Types the refused text into `box`, which has the focus, and leaves it as `refusal` says (Click:
// on `clickTo` in `grid`).
void refuseInBox(QAbstractItemView* grid, QLineEdit* box, const QuantityRefusal& refusal,
                 const QModelIndex& clickTo);

// Makes `cell` current, opens its box (F2 where reaching the cell opens none), empties it and
// leaves it by `how`, as typeInCell does. False when the grid opened no box.
bool clearCell(QAbstractItemView* grid, const QModelIndex& cell, Leave how,
               const QModelIndex& clickTo = QModelIndex());

// Puts the focus on `box`, selects what it holds (Ctrl+A) and types `text` over it, as the clerk
// does; an empty `text` clears the box with Backspace. Nothing leaves the box.
void typeInBox(QLineEdit* box, const QString& text);

// What a cell shows on screen (the grid's delegate draws it).
QString shownText(QAbstractItemView* grid, const QModelIndex& cell);

// Whether the cell's column is wide enough for what the cell shows, with the cell's margins.
bool shownWhole(QTableView* grid, const QModelIndex& cell);
// Whether the box is wide enough, inside its frame and margins, for the text it holds.
bool shownWhole(QLineEdit* box);

}  // namespace testing_go
