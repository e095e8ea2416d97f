#pragma once
// A query's rows for a grid, fetched as the view scrolls to them.
#include <QSqlQueryModel>
#include <QString>
#include <QVariantList>

#include "platform/database.h"

namespace platform {

// QSqlQueryModel stops fetching at an error as it does at the last row; this model tells the two
// apart. A fetch that meets an error (a damaged page far down the table) empties the grid rather
// than leave the rows before it looking like the whole list, and puts the reason into failure()
// (Database::failure: a damaged file reaches the trouble listener).
class QueryModel : public QSqlQueryModel {
    Q_OBJECT
public:
    explicit QueryModel(QObject* parent = nullptr);

    // Runs `sql` with positional values on the grid connection of `db`. False, no rows and the
    // reason in `error` when the query fails, also when it fails within its first rows.
    bool run(const Database& db, const QString& sql, const QVariantList& params = {},
             QString* error = nullptr);
    // Why the last run or a later fetch stopped short; empty while the rows are whole.
    QString failure() const { return m_failure; }

    void fetchMore(const QModelIndex& parent = QModelIndex()) override;

private:
    std::optional<Database> m_db;
    QString m_failure;
};

}  // namespace platform
