#pragma once
// The promotion windows' grid: a fixed heading row with the result's column names and a fixed,
// empty first column, rows counted from 1 as the windows count them. A text or colour that a
// window sets in a cell changes the display only.
#include <QColor>
#include <QStringList>
#include <QTableWidget>
#include <QVariantList>
#include <QVector>
#include <functional>

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent);

    // Shows `rows` under the headings `names` (names[0] is the fixed column's); `cellText` gives
    // the text of a value of grid column c (from 1). Rows are the result's, in its order.
    using CellText = std::function<QString(int column, const QVariant& v)>;
    void fill(const QStringList& names, const QVector<QVariantList>& rows,
              const CellText& cellText);

    // The rows below the heading.
    int dataRows() const { return rowCount(); }
    // Cell (r, c), r from 1; empty outside the grid.
    QString cell(int r, int c) const;
    void setCell(int r, int c, const QString& text);
    void setCellBackground(int r, int c, const QColor& colour);
    QColor cellBackground(int r, int c) const;
    // The current row, from 1; 0 when none.
    int currentGridRow() const { return currentRow() + 1; }
    void setCurrentGridRow(int r);
    void setColumnWidthTwips(int c, int twips);

signals:
    // A click on a data row (r from 1).
    void rowClicked(int r);
};
