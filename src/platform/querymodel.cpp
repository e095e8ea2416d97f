/*
 * Runs a prepared query on a database's grid connection and keeps the first failure, whether it
 * comes at execution or during a later fetch, emptying the model when it does.
 */
#include "platform/querymodel.h"

#include <QSqlError>
#include <QSqlQuery>

namespace platform {

QueryModel::QueryModel(QObject* parent) : QSqlQueryModel(parent) {}

bool QueryModel::run(const Database& db, const QString& sql, const QVariantList& params,
                     QString* error) {
    m_db = db;
    m_failure.clear();
    // gridHandle reports a connection that cannot be had through m_failure, so in that case the
    // query is never prepared.
    const QSqlDatabase grid = db.gridHandle(&m_failure);
    if (!m_failure.isEmpty()) {
        clear();
        if (error) *error = m_failure;
        return false;
    }
    QSqlQuery query(grid);
    query.setForwardOnly(false);  // the model needs to move back; rows are still read as needed
    bool ok = query.prepare(sql);
    if (ok) {
        for (int i = 0; i < params.size(); ++i) query.bindValue(i, params.at(i));
        ok = query.exec();
    }
    if (!ok) {
        m_failure = db.failure(query.lastError());
        clear();
    } else {
        setQuery(std::move(query));  // fetches the first rows
    }
    if (error) *error = m_failure;
    return m_failure.isEmpty();
}

void QueryModel::fetchMore(const QModelIndex& parent) {
    QSqlQueryModel::fetchMore(parent);
    if (!m_db || !m_failure.isEmpty()) return;
    // A fetch that stopped on an error leaves it in the query's lastError; a fetch that reached
    // the last row leaves it invalid.
    const QSqlError e = query().lastError();
    if (!e.isValid()) return;
    m_failure = m_db->failure(e);
    clear();
}

}  // namespace platform
