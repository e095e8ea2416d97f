#pragma once
// Pieces the terminal windows share.
#include <QString>
#include <optional>

#include "platform/database.h"
#include "terminals/ui/terminalframe.h"

class QBoxLayout;
class QWidget;

namespace terminals {

// The heading of the article-file windows: a picture, "Attenzione !!!" and `text` (controls
// Image1, Label1, Label2), as the first rows of a new layout of `window`.
QBoxLayout* warningLayout(QWidget* window, const QString& text);

// The buttons of a window in a row at the right of `layout`'s last row.
void addButtonRow(QBoxLayout* layout, QWidget* first, QWidget* second);

// The texts both METEOR acquisition windows show, over the data file `dataFile`.
TerminalFrame::Member meteorMember(const char* dataFile);

}  // namespace terminals
