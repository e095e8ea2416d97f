#pragma once
// Typing into a grid cell as the clerk does: a key typed on the cell opens its box, the rest is
// typed into that box, and a key or a click leaves it.
#include <QModelIndex>
#include <QString>

class QAbstractItemView;

namespace testing_go {

enum class Leave { Enter, Tab, Down, Click };
const char* leaveName(Leave how);

// Makes `cell` current, types `text` (not empty) into the box the grid opens on it, and leaves it
// by `how`; Click clicks on `clickTo`. False when the grid opened no box.
bool typeInCell(QAbstractItemView* grid, const QModelIndex& cell, const QString& text, Leave how,
                const QModelIndex& clickTo = QModelIndex());

// What a cell shows on screen (the grid's delegate draws it).
QString shownText(QAbstractItemView* grid, const QModelIndex& cell);

}  // namespace testing_go
