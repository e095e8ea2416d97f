#pragma once
// The inventory editor's grid: the rows of the month's query, each with its row id, the values
// shown, and the cells the user changed since it was last stored; one empty row at the bottom
// takes a new row. A changed row is stored only through the before-store hook, which completes
// it or refuses it (the row then stays as typed).
#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <functional>
#include <optional>

#include "inventory/inventorydb.h"
#include "inventory/rowentry.h"
#include "platform/database.h"

namespace inventory {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    // Completes or refuses a changed row before it is written (the grid's row-update event).
    using BeforeStore = std::function<std::optional<Refusal>(Row& row, const QSet<int>& changed)>;
    void setBeforeStore(BeforeStore hook) { m_beforeStore = std::move(hook); }

    // Runs the query on `db` (kept for the writes); pending edits are dropped.
    bool load(const platform::Database& db, const MonthQuery& q, QString* error = nullptr);
    const MonthQuery& query() const { return m_query; }

    // The stored rows as the query listed them (a row being typed not included).
    QVector<Row> rows() const;
    QVector<qint64> ids() const;
    int storedCount() const { return int(m_rows.size()); }

    bool isDirty(int row) const;
    // Stores a changed row through the hook. Nothing when stored or unchanged; the refusal
    // otherwise (the database's own error comes as a critical refusal).
    std::optional<Refusal> storeRow(int row);
    // Drops the edits of a row (a new row disappears).
    void cancelRow(int row);
    // Shows `value` in a cell without marking it changed (the Enter preview).
    void setShown(int row, int column, const QVariant& value);
    QVariant shown(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    // Deletes stored rows from the database at once (the grid asks nothing); a row being typed
    // is dropped.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // The captions and widths (twips; 0 = the grid's default) of the column layout.
    static QString caption(int column);
    // A caption of this grid other than the layout's (the generic editor's "Colli").
    void setCaption(int column, const QString& text);
    static int widthTwips(int column);
    static bool locked(int column);

signals:
    // A write or a deletion failed; the text names the file and the reason.
    void failed(const QString& error);

private:
    struct Item {
        Row row;
        QVariantList shown;
        QSet<int> changed;
        bool isNew = false;
    };
    std::optional<platform::Database> m_db;
    MonthQuery m_query;
    QVector<Item> m_rows;  // the stored rows, then a new row being typed, if any
    BeforeStore m_beforeStore;
    QHash<int, QString> m_captions;
};

}  // namespace inventory
