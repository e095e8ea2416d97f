#pragma once
#include <QString>

#include "platform/database.h"
#include "platform/querymodel.h"
#include "shell/sites.h"

class QTableView;
class QWidget;

namespace shell {
// Runs a site query with its bound values and puts the rows into a grid's model.
bool setSiteQuery(platform::QueryModel* model, const platform::Database& db, const SiteQuery& q,
                  QString* error = nullptr);

// The read-only grid of the site windows over `model`: whole rows, one at a time.
QTableView* siteGrid(const QString& name, platform::QueryModel* model, QWidget* parent);
// The column widths of the site grids: selector, code, name, address, town, customer.
void setSiteGridWidths(QTableView* grid, int columns);
}  // namespace shell
