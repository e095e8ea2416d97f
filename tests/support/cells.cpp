/*
 * Drives item views and line edits with QTest key and mouse events the way a clerk would, so tests
 * go through the program's own editing paths. typeInCell and clearCell make the cell current
 * through reach, make sure an editor box is open over it, type or clear, then hand off to
 * leaveBox, which sends the chosen key or click and lets events settle. The quantity-refusal
 * helpers build table-driven cases of rejected input. shownText and the two shownWhole overloads
 * measure, in fractional pixels, whether a cell or box has room for its whole text.
 */
#include "support/cells.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTest>

#include "common/numbers.h"
#include "common/ui/cells.h"
#include "orders/orderstore.h"
#include "support/fixture.h"

namespace testing_go {

const char* leaveName(Leave how) {
    switch (how) {
        case Leave::Enter:
            return "Enter";
        case Leave::Tab:
            return "Tab";
        case Leave::Down:
            return "Down";
        case Leave::Up:
            return "Up";
        case Leave::Click:
            return "click";
    }
    // Reached only for a value outside the enum's five cases, which gets an empty name.
    return "";
}

void leaveBox(QAbstractItemView* grid, QLineEdit* box, Leave how, const QModelIndex& clickTo) {
    switch (how) {
        case Leave::Enter:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case Leave::Tab:
            QTest::keyClick(box, Qt::Key_Tab);
            break;
        case Leave::Down:
            QTest::keyClick(box, Qt::Key_Down);
            break;
        case Leave::Up:
            QTest::keyClick(box, Qt::Key_Up);
            break;
        case Leave::Click:
            // The click goes to the viewport, the widget that receives mouse events for the cells,
            // at the centre of clickTo's rect.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(clickTo).center());
            break;
    }
    // Lets the commit or close that the key triggered, and any deferred deletion of the box, run
    // before the caller inspects the grid.
    settle();
}

std::string QuantityRefusal::name() const {
    // Serves as a test-case name, e.g. "tre Enter", or "20000 as typed" when no leave is set.
    return typed.toStdString() + " " + (how ? leaveName(*how) : "as typed");
}

std::vector<QuantityRefusal> quantityRefusals(const std::vector<Leave>& leaves) {
    std::vector<QuantityRefusal> out;
    // Each leave yields a case whose expected message is the one num::notANumberMessage gives for
    // "tre".
    for (Leave how : leaves) out.push_back({"tre", how, num::notANumberMessage("tre")});
    // The over-limit case has no leave, so refuseInBox only types it and the refusal has to come
    // as the digits go in.
    out.push_back({"20000", std::nullopt, orders::tooManyPacksMessage()});
    return out;
}

void refuseInBox(QAbstractItemView* grid, QLineEdit* box, const QuantityRefusal& refusal,
                 const QModelIndex& clickTo) {
    // Keys go straight to the box without selecting its current text, so the box is expected to be
    // empty or the text appended.
    QTest::keyClicks(box, refusal.typed);
    if (refusal.how) leaveBox(grid, box, *refusal.how, clickTo);
}

namespace {
// Makes `cell` current in a grid that has the focus.
void reach(QAbstractItemView* grid, const QModelIndex& cell) {
    // The window is activated and the grid focused before the cell changes, so keys sent
    // afterwards are handled as keys on a focused grid.
    grid->activateWindow();
    grid->setFocus();
    grid->setCurrentIndex(cell);
}
}  // namespace

QLineEdit* typeInCellAndStay(QAbstractItemView* grid, const QModelIndex& cell,
                             const QString& text) {
    reach(grid, cell);
    // a grid that opens a cell's box when the cell is reached has it open now; another opens it
    // at the first key typed on the cell
    int typed = 0;
    // When no box is open yet, the first character is typed on the grid to open it, and typed = 1
    // makes the box skip that character; e.g. "12" sends "1" to the grid and "2" to the box.
    if (!grid->indexWidget(cell)) {
        QTest::keyClicks(grid, text.left(1));
        typed = 1;
    }
    // An editor that is not a QLineEdit, or no editor at all, gives nullptr and nothing more is
    // typed.
    auto* box = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    if (box) QTest::keyClicks(box, text.mid(typed));
    return box;
}

bool typeInCell(QAbstractItemView* grid, const QModelIndex& cell, const QString& text, Leave how,
                const QModelIndex& clickTo) {
    QLineEdit* box = typeInCellAndStay(grid, cell, text);
    if (!box) return false;
    leaveBox(grid, box, how, clickTo);
    return true;
}

bool clearCell(QAbstractItemView* grid, const QModelIndex& cell, Leave how,
               const QModelIndex& clickTo) {
    reach(grid, cell);
    // F2 opens the box without typing anything, whereas a typed character would land in the box
    // that is about to be emptied.
    if (!grid->indexWidget(cell)) QTest::keyClick(grid, Qt::Key_F2);
    auto* box = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    if (!box) return false;
    // Ctrl+A then Backspace empties the box with the keys a clerk would press, so the box reacts
    // to editing as on screen.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    leaveBox(grid, box, how, clickTo);
    return true;
}

void typeInBox(QLineEdit* box, const QString& text) {
    box->activateWindow();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A leaves the old text selected so that typing replaces it; an empty text needs an
    // explicit Backspace to delete the selection.
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, text);
}

QString shownText(QAbstractItemView* grid, const QModelIndex& cell) {
    // A ui::NumberCells delegate supplies its own text for the cell, which can differ from the
    // model's data; any other delegate falls back to the display data as a string.
    if (auto* cells = dynamic_cast<ui::NumberCells*>(grid->itemDelegate()))
        return cells->text(cell);
    return cell.data().toString();
}

// Measured in fractions of a pixel, as a view lays out the text it paints: it elides a text even a
// fraction wider than its room.
qreal paintedWidth(const QWidget* w, const QString& text) {
    return QFontMetricsF(w->font(), w).horizontalAdvance(text);
}

bool shownWhole(QTableView* grid, const QModelIndex& cell) {
    // The room is the column width less the focus-frame margin plus one on each side and a pixel
    // for the grid line when shown, e.g. a margin metric of 1 with the grid on takes 2 × (1 + 1) +
    // 1 = 5 pixels.
    const int margins =
        2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) +
        (grid->showGrid() ? 1 : 0);
    return grid->columnWidth(cell.column()) - margins >= paintedWidth(grid, shownText(grid, cell));
}

bool shownWhole(QLineEdit* box) {
    // the room QLineEdit paints its text in
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = box->contentsRect();
    // The option is filled as QLineEdit fills its own before asking the style for the contents
    // rect, so the measured room matches the one it paints in.
    opt.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect room = box->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &opt, box)
                           .marginsRemoved(box->textMargins());
    // Four pixels come off the room, and the text counts as whole only when its fractional width
    // fits what is left.
    return room.width() - 4 >= paintedWidth(box, box->text());
}

}  // namespace testing_go
