/*
 * Wraps QTableWidget so the promotion windows can count rows from 1. Each method turns the
 * window's row r into the table's row r-1, and clicks come back as rowClicked(row+1). fill builds
 * the rows from a query result and leaves column 0 as an empty item. The cell and colour methods
 * then act on those items and ignore cells outside the grid.
 */
#include "promotions/ui/flexgrid.h"

#include <QHeaderView>

#include "common/ui/cells.h"
#include "common/ui/ui.h"

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent) {
    ui::numberCells(this);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // the heading row is no row to choose
    horizontalHeader()->setSectionsClickable(false);
    // A click on the table's row 0 is emitted as rowClicked(1).
    connect(this, &QTableWidget::cellClicked, this,
            [this](int row, int) { emit rowClicked(row + 1); });
}

void FlexGrid::fill(const QStringList& names, const QVector<QVariantList>& rows,
                    const CellText& cellText) {
    clearContents();
    setColumnCount(names.size());
    setHorizontalHeaderLabels(names);
    setRowCount(int(rows.size()));
    // Result value c-1 goes to grid column c, so value 0 of a row shows in column 1. A row shorter
    // than the headings gives cellText an invalid QVariant for each missing value.
    for (int r = 0; r < rows.size(); ++r) {
        setItem(r, 0, new QTableWidgetItem);
        for (int c = 1; c < names.size(); ++c)
            setItem(r, c, new QTableWidgetItem(cellText(c, rows[r].value(c - 1))));
    }
}

QString FlexGrid::cell(int r, int c) const {
    const QTableWidgetItem* it = item(r - 1, c);
    return it ? it->text() : QString();
}

void FlexGrid::setCell(int r, int c, const QString& text) {
    if (QTableWidgetItem* it = item(r - 1, c)) it->setText(text);
}

void FlexGrid::setCellBackground(int r, int c, const QColor& colour) {
    if (QTableWidgetItem* it = item(r - 1, c)) it->setBackground(colour);
}

QColor FlexGrid::cellBackground(int r, int c) const {
    const QTableWidgetItem* it = item(r - 1, c);
    return it && it->background().style() != Qt::NoBrush ? it->background().color() : QColor();
}

void FlexGrid::setCurrentGridRow(int r) {
    // A row outside 1..rowCount is ignored. The current column is kept, or column 0 is used when
    // no column is current.
    if (r >= 1 && r <= rowCount()) setCurrentCell(r - 1, qMax(0, currentColumn()));
}

void FlexGrid::setColumnWidthTwips(int c, int twips) { ui::setColumnTwips(this, c, twips); }
