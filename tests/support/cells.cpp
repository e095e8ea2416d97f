#include "support/cells.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "common/ui/cells.h"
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
        case Leave::Click:
            return "click";
    }
    return "";
}

bool typeInCell(QAbstractItemView* grid, const QModelIndex& cell, const QString& text, Leave how,
                const QModelIndex& clickTo) {
    grid->activateWindow();
    grid->setFocus();
    grid->setCurrentIndex(cell);
    // a grid that opens a cell's box when the cell is reached has it open now; another opens it
    // at the first key typed on the cell
    int typed = 0;
    if (!grid->indexWidget(cell)) {
        QTest::keyClicks(grid, text.left(1));
        typed = 1;
    }
    auto* box = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    if (!box) return false;
    QTest::keyClicks(box, text.mid(typed));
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
        case Leave::Click:
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(clickTo).center());
            break;
    }
    settle();
    return true;
}

QString shownText(QAbstractItemView* grid, const QModelIndex& cell) {
    if (auto* cells = dynamic_cast<ui::NumberCells*>(grid->itemDelegate()))
        return cells->text(cell);
    return cell.data().toString();
}

}  // namespace testing_go
