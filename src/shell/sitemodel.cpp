/*
 * Runs a SiteQuery with its values bound by position and hands the rows to a QSqlQueryModel. On
 * failure the model is emptied and the error names the sedi table.
 */
#include "shell/sitemodel.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace shell {

bool setSiteQuery(QSqlQueryModel* model, const platform::Database& db, const SiteQuery& q, QString* error) {
    QSqlQuery query(db.handle());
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

}  // namespace shell
