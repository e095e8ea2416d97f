#pragma once
// Many rows added to one table through one statement prepared once and bound straight to SQLite:
// an import or a count file writes thousands of them. The caller holds the write transaction.
#include <QString>
#include <QStringList>
#include <optional>

#include "common/dbcolumn.h"
#include "platform/database.h"

namespace dbwrite {

class RowInserter {
public:
    // INSERT INTO `table` (`columns`) VALUES (?, ...): a row's values are bound by their column's
    // position in `columns`, counted from 1.
    RowInserter(const platform::Database& db, const QString& table, const QStringList& columns)
        : m_db(db), m_table(table), m_q(db, sql(table, columns)) {}
    // False when the statement could not be prepared; `error` then names the table and why.
    bool ok(QString* error = nullptr) const {
        if (!m_q.ok() && error) *error = dbcolumn::failure(m_db, m_q, m_table);
        return m_q.ok();
    }

    void bind(int pos, const QString& text) {
        if (text.isNull())
            m_q.bindNull(pos);
        else
            m_q.bind(pos, text);
    }
    void bind(int pos, qint64 value) { m_q.bind(pos, value); }
    void bind(int pos, int value) { m_q.bind(pos, value); }
    void bind(int pos, double value) { m_q.bind(pos, value); }
    void bindNull(int pos) { m_q.bindNull(pos); }
    template <typename T>
    void bind(int pos, const std::optional<T>& value) {
        if (value)
            bind(pos, *value);
        else
            m_q.bindNull(pos);
    }

    // Binds `values` to the columns in their order.
    template <typename... Values>
    void bindRow(const Values&... values) {
        int pos = 0;
        (bind(++pos, values), ...);
    }

    // Adds the row of the values bound; `id` gets its row id. The failure names the table.
    bool add(QString* error = nullptr, qint64* id = nullptr) {
        if (!m_q.exec()) {
            if (error) *error = dbcolumn::failure(m_db, m_q, m_table);
            return false;
        }
        if (id) {
            if (!m_lastId) m_lastId.emplace(m_db, QStringLiteral("SELECT last_insert_rowid()"));
            *id = m_lastId->next() ? m_lastId->int64(0) : 0;
            m_lastId->reset();
        }
        return true;
    }

private:
    static QString sql(const QString& table, const QStringList& columns) {
        QStringList named, marks;
        for (const QString& c : columns) {
            named << "[" + c + "]";
            marks << QStringLiteral("?");
        }
        return QString("INSERT INTO [%1] (%2) VALUES (%3)")
            .arg(table, named.join(QStringLiteral(", ")), marks.join(QStringLiteral(",")));
    }
    platform::Database m_db;
    QString m_table;
    platform::Statement m_q;
    std::optional<platform::Statement> m_lastId;
};

}  // namespace dbwrite
