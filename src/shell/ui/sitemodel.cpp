/*
 * Helpers shared by the site windows: running a SiteQuery into a grid's model, building the
 * read-only grid with single whole-row selection, and setting the grid's column widths.
 */
#include "shell/ui/sitemodel.h"

#include <QHeaderView>
#include <QTableView>

#include "common/ui/cells.h"
#include "common/ui/ui.h"

namespace shell {

bool setSiteQuery(platform::QueryModel* model, const platform::Database& db, const SiteQuery& q,
                  QString* error) {
    return model->run(db, q.sql, q.params, error);
}

QTableView* siteGrid(const QString& name, platform::QueryModel* model, QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    ui::numberCells(grid);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

void setSiteGridWidths(QTableView* grid, int columns) {
    grid->verticalHeader()->setFixedWidth(ui::twips(200));
    const int widths[] = {800, 3200, 3500, 2000, 3000};
    // The widths are in twips, one per column index. A count above 5 is capped at the five widths
    // listed, so 4 sets only the first four.
    for (int c = 0; c < columns && c < 5; ++c) ui::setColumnTwips(grid, c, widths[c]);
}

}  // namespace shell
