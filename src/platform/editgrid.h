#pragma once
// A grid the user edits in place, as a grid bound to its data control: the rows a query listed,
// each with the cells shown and the cells typed since it was stored, and one empty row at the
// bottom ("*") that takes a new one. A changed row is written only when storeRow asks (the window
// asks when the user leaves the row); a refused row stays as its writer left it. Esc drops a row's
// edits; deleting a stored row deletes it at once. Each grid gives its columns, its cells and its
// write.
#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QVector>
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/database.h"

namespace platform {

// Why a row is not stored: the window shows `message` (critical or plain) and keeps the row in
// editing.
struct RowRefusal {
    QString message;
    bool critical = false;
};

// What does not depend on the row type (a template cannot hold Qt's signals).
class EditGridBase : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        const char* caption;
        int widthTwips;  // 0: the grid's default
        bool locked;     // never typed into
        bool text;       // aligned left, as text; numbers align right
    };

    QString caption(int column) const;
    // A caption other than the layout's.
    void setCaption(int column, const QString& text);
    int widthTwips(int column) const;
    bool locked(int column) const;

    virtual bool isDirty(int row) const = 0;
    // Writes a changed row. Nothing when it was written or is unchanged; the refusal otherwise.
    virtual std::optional<RowRefusal> storeRow(int row) = 0;
    // Drops the edits of a row (a new row disappears).
    virtual void cancelRow(int row) = 0;
    // Enter in a row: shows what its cells come to, without marking it changed.
    virtual void previewRow(int row) = 0;
    // The decimals a number of the column shows at least (three for quantities and packs).
    virtual int shownDecimals(int /*column*/) const { return 0; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

signals:
    // A deletion (or a write the window does not see) failed; the text names the file and the
    // reason.
    void failed(const QString& error);
    // A typed text the cell does not take (a number cell given no number): the window tells why;
    // the cell keeps what it held.
    void refused(const QString& message);

protected:
    EditGridBase(std::vector<Column> columns, QObject* parent);
    // The rows held, new ones included, the empty row not.
    virtual int heldRows() const = 0;
    // The alignment of a column's cells.
    QVariant alignment(int column) const;
    // Whether a text typed over a cell leaves it as it shows (a number read with "," or ".").
    static bool sameAsShown(const QVariant& shown, const QString& text);

private:
    std::vector<Column> m_columns;
    QHash<int, QString> m_captions;
};

template <class Row>
class EditGridModel : public EditGridBase {
public:
    bool isDirty(int row) const override {
        return row >= 0 && row < m_items.size() && !m_items[row].changed.isEmpty();
    }

    std::optional<RowRefusal> storeRow(int row) override {
        if (!isDirty(row) || !m_db) return std::nullopt;
        Item& it = m_items[row];
        const std::optional<RowRefusal> refusal = write(*m_db, it.row, it.stored, it.changed);
        if (!refusal) {
            it.stored = it.row;
            it.changed.clear();
            it.isNew = false;
        }
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        if (!refusal) emit headerDataChanged(Qt::Vertical, row, row + 1);
        return refusal;
    }

    void cancelRow(int row) override {
        if (row < 0 || row >= m_items.size()) return;
        if (m_items[row].isNew) {
            beginRemoveRows({}, row, row);
            m_items.removeAt(row);
            endRemoveRows();
            return;
        }
        m_items[row].row = m_items[row].stored;
        m_items[row].changed.clear();
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

    void previewRow(int row) override {
        if (row < 0 || row >= m_items.size()) return;
        preview(m_items[row].row);
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

    // The stored rows as they were stored, in the grid's order (rows being typed not included).
    QVector<Row> rows() const {
        QVector<Row> out;
        for (const Item& it : m_items)
            if (!it.isNew) out << it.stored;
        return out;
    }
    QVector<qint64> ids() const {
        QVector<qint64> out;
        for (const Item& it : m_items)
            if (!it.isNew) out << it.stored.id;
        return out;
    }
    int storedCount() const {
        return int(std::count_if(m_items.cbegin(), m_items.cend(),
                                 [](const Item& it) { return !it.isNew; }));
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (!index.isValid()) return {};
        if (role == Qt::TextAlignmentRole) return alignment(index.column());
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        if (index.row() >= m_items.size()) return {};
        return shown(m_items[index.row()].row, index.column());
    }

    bool setData(const QModelIndex& index, const QVariant& value,
                 int role = Qt::EditRole) override {
        if (!index.isValid() || role != Qt::EditRole || locked(index.column())) return false;
        const QString text = value.toString();
        if (const QString why = refusal(index.column(), text); !why.isEmpty()) {
            emit refused(why);
            return false;
        }
        int row = index.row();
        if (row >= m_items.size()) {
            if (text.isEmpty()) return false;
            row = int(m_items.size());
            beginInsertRows({}, row + 1, row + 1);  // the empty row moves down
            m_items << Item{newRow(), newRow(), {}, true};
            endInsertRows();
        }
        Item& it = m_items[row];
        if (sameAsShown(shown(it.row, index.column()), text)) return true;
        type(it.row, index.column(), text);
        it.changed.insert(index.column());
        emit dataChanged(this->index(row, index.column()), this->index(row, index.column()));
        return true;
    }

    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override {
        if (parent.isValid() || row < 0 || count <= 0 || row + count > m_items.size()) return false;
        // row by row, so that the grid never shows a row that is gone nor loses one that is not
        for (int r = row + count - 1; r >= row; --r) {
            QString error;
            if (!m_items[r].isNew && (!m_db || !erase(*m_db, m_items[r].stored.id, &error))) {
                emit failed(error);
                return false;
            }
            beginRemoveRows({}, r, r);
            m_items.removeAt(r);
            endRemoveRows();
        }
        return true;
    }

protected:
    using EditGridBase::EditGridBase;

    // Shows `rows` as stored and keeps `db` for the writes; edits not stored are dropped.
    void setRows(const Database& db, const QVector<Row>& rows) {
        beginResetModel();
        m_db = db;
        m_items.clear();
        for (const Row& r : rows) m_items << Item{r, r, {}, false};
        endResetModel();
    }

    // What a cell shows, for display and editing.
    virtual QVariant shown(const Row& row, int column) const = 0;
    // Why a column does not take a typed text at all; empty when it does.
    virtual QString refusal(int /*column*/, const QString& /*text*/) const { return {}; }
    // Puts a typed text into a cell.
    virtual void type(Row& row, int column, const QString& text) = 0;
    // Writes `row` (as shown; `changed` the columns typed since `stored`). On success `row` holds
    // what was written; on a refusal it holds what the grid goes on showing.
    virtual std::optional<RowRefusal> write(const Database& db, Row& row, const Row& stored,
                                            const QSet<int>& changed) = 0;
    // Deletes the stored row `id`.
    virtual bool erase(const Database& db, qint64 id, QString* error) = 0;
    // Enter: fills the cells that show what the row comes to.
    virtual void preview(Row& row) = 0;
    // A row being typed before its first cell.
    virtual Row newRow() const { return Row{}; }

private:
    struct Item {
        Row row;     // as shown
        Row stored;  // as last written (a new row: empty)
        QSet<int> changed;
        bool isNew = false;
    };
    int heldRows() const override { return int(m_items.size()); }

    std::optional<Database> m_db;
    QVector<Item> m_items;
};

}  // namespace platform
