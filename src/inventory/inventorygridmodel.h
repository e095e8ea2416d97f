#pragma once
// The inventory editor's grid: the rows of the month's query on the shared editable grid. A
// changed row is stored only through the before-store hook, which completes it or refuses it (the
// row then stays as typed).
#include <QSet>
#include <functional>
#include <optional>

#include "inventory/inventorydb.h"
#include "inventory/rowentry.h"
#include "platform/database.h"
#include "platform/editgrid.h"

namespace inventory {

class GridModel : public platform::EditGridModel<Row> {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    // Completes or refuses a changed row before it is written (the grid's row-update event).
    using BeforeStore = std::function<std::optional<Refusal>(Row& row, const QSet<int>& changed)>;
    void setBeforeStore(BeforeStore hook) { m_beforeStore = std::move(hook); }

    // Runs the query on `db` (kept for the writes); pending edits are dropped.
    bool load(const platform::Database& db, const MonthQuery& q, QString* error = nullptr);
    const MonthQuery& query() const { return m_query; }

protected:
    QVariant shown(const Row& row, int column) const override;
    QString refusal(int column, const QString& text) const override;
    void type(Row& row, int column, const QString& text) override;
    // The hook, then the store; the database's own error comes as a critical refusal. A refused
    // row shows what was typed.
    std::optional<Refusal> write(const platform::Database& db, Row& row, const Row& stored,
                                 const QSet<int>& changed) override;
    bool erase(const platform::Database& db, qint64 id, QString* error) override;
    // The total cell shows quantity × price and the pieces cell the quantity.
    void preview(Row& row) override;
    Row newRow() const override;
    int shownDecimals(int column) const override;

private:
    MonthQuery m_query;
    BeforeStore m_beforeStore;
};

}  // namespace inventory
