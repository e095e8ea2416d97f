#include "shell/ui/sitemodel.h"

#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

#include "common/ui/ui.h"

namespace shell {

bool setSiteQuery(QSqlQueryModel* model, const platform::Database& db, const SiteQuery& q,
                  QString* error) {
    QSqlQuery query(db.gridHandle());
    bool ok = query.prepare(q.sql);
    if (ok) {
        for (int i = 0; i < q.params.size(); ++i) query.bindValue(i, q.params.at(i));
        ok = query.exec();
    }
    if (!ok) {
        if (error) *error = db.errorText(QStringLiteral("sedi"), query.lastError().text());
        model->clear();
        return false;
    }
    model->setQuery(std::move(query));
    return true;
}

QTableView* siteGrid(const QString& name, QSqlQueryModel* model, QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

void setSiteGridWidths(QTableView* grid, int columns) {
    grid->verticalHeader()->setFixedWidth(ui::twips(200));
    const int widths[] = {800, 3200, 3500, 2000, 3000};
    for (int c = 0; c < columns && c < 5; ++c) ui::setColumnTwips(grid, c, widths[c]);
}

}  // namespace shell
