#pragma once
// The article grids: a query model that fetches rows in chunks as the view scrolls, shows values
// the window has just written without re-running its query, and lets one column be typed into.
#include <QHash>
#include <functional>

#include "articles/pricelist.h"
#include "platform/database.h"
#include "platform/querymodel.h"

namespace pricelist {

class GridModel : public platform::QueryModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    // Runs `q` on `db`; the rows are fetched lazily. False (and an empty grid) on error; an error
    // met by a later fetch empties the grid too (QueryModel).
    bool run(const platform::Database& db, const Query& q, QString* error = nullptr);

    // Shows `v` in a cell in place of what the query read, until the next run.
    void setShown(int row, int column, const QVariant& v);
    // The value of a cell by column name, as shown.
    QVariant value(int row, const QString& column) const;
    int columnOf(const QString& name) const;

    // Makes the column named `name` editable; `write` stores a typed text for a row and says
    // whether it was taken (the cell then shows what was typed).
    using Writer = std::function<bool(int row, const QString& text)>;
    void setEditable(const QString& name, Writer write);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    QHash<quint64, QVariant> m_shown;
    QString m_editableName;
    Writer m_write;
};

}  // namespace pricelist
