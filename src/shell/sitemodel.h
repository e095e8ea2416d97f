#pragma once
#include <QString>

#include "platform/database.h"
#include "shell/sites.h"

class QSqlQueryModel;

namespace shell {
// Runs a site query with its bound values and puts the rows into a grid's model.
bool setSiteQuery(QSqlQueryModel* model, const platform::Database& db, const SiteQuery& q, QString* error = nullptr);
}  // namespace shell
