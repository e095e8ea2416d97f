#pragma once
// The older order editor's rules without its widgets: its line query (all lines, or positioned at
// a typed article code or description), its header write, and the grid of the order's lines that
// commits a changed row when the user leaves it.
#include <QAbstractTableModel>
#include <QDate>
#include <QVector>
#include <optional>

#include "orders/orderstore.h"
#include "orders/rowcommit.h"
#include "platform/database.h"

namespace orders {

// Which lines the grid lists. A search positions the list: it keeps the lines not below the typed
// value, in that column's order.
struct OlderLineQuery {
    enum class Form { All, Code, Description };
    OrderKey key;
    Form form = Form::All;
    qint64 code = 0;  // Code: the lowest article code listed
    QString text;     // Description: the lowest description listed (bound, never spliced)

    static OlderLineQuery all(const OrderKey& k) { return {k, Form::All, 0, {}}; }
    // The whole number the typed text begins with (0 when it begins with none).
    static OlderLineQuery byCode(const OrderKey& k, const QString& typed);
    static OlderLineQuery byDescription(const OrderKey& k, const QString& typed) {
        return {k, Form::Description, 0, typed};
    }
    QVector<Line> run(const platform::Database& db, QString* error = nullptr) const;
};

// The header write of the older editor. `nuovo` "S" adds the header (today's date, state "I", no
// site) or, when the order has one already, rewrites it; "N" rewrites the customer, its name and
// the price list of an existing header and keeps its date, state and site. Nothing is written
// for another `nuovo`, for an empty customer name, or for "N" without a header. `added` tells
// whether the header was written for a new order (the caller then sets w_nuovo "N").
struct OlderHeader {
    QString nuovo;
    qint32 cliente = 0;
    QString dsccliente;
    QString codlis;
    QDate today;
};
bool writeOlderHeader(const platform::Database& db, const OrderKey& key, const OlderHeader& h,
                      bool* added, QString* error = nullptr);

// Enter in the grid: the pieces cell shows the packs and the total cell price x packs, until the
// row is committed.
struct EnterPreview {
    QString pieces;
    QString total;
};
EnterPreview enterPreview(const QString& packs, const QString& price);

// The order's lines as the grid edits them, with an empty row at the bottom that takes a new one.
// A changed row is written only by storeRow, through the row commit; a refused row keeps what was
// typed. Deleting a stored row deletes the line at once.
class OlderGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit OlderGridModel(QObject* parent = nullptr);

    // Runs the query on `db` (kept for the writes); edits not stored are dropped.
    bool load(const platform::Database& db, const OlderLineQuery& q, QString* error = nullptr);
    const OlderLineQuery& query() const { return m_query; }
    // The stored lines as the query listed them.
    int storedCount() const;

    bool isDirty(int row) const;
    // Commits a changed row for an order whose customer combo shows `customerText`. Nothing when
    // the row is unchanged or was written; what the user is told otherwise.
    std::optional<RowCommitResult> storeRow(int row, const QString& customerText);
    // Drops the edits of a row (a new row disappears).
    void cancelRow(int row);
    // Shows the Enter preview in a row without storing it.
    void previewRow(int row);
    const GridLine* line(int row) const;

    static QString caption(int column);
    static int widthTwips(int column);
    static bool locked(int column);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

signals:
    // A deletion failed; the text names the file and the reason.
    void failed(const QString& error);

private:
    struct Item {
        GridLine line;
        GridLine stored;
        bool dirty = false;
        bool isNew = false;
    };
    std::optional<platform::Database> m_db;
    OlderLineQuery m_query;
    QVector<Item> m_rows;
};

}  // namespace orders
