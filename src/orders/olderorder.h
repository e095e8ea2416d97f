#pragma once
// The older order editor's rules without its widgets: its line query (all lines, or positioned at
// a typed article code or description), its header write, and the grid of the order's lines that
// commits a changed row when the user leaves it.
#include <QDate>
#include <QVector>
#include <functional>
#include <optional>

#include "orders/orderstore.h"
#include "orders/rowcommit.h"
#include "platform/database.h"
#include "platform/editgrid.h"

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

// The order's lines on the shared editable grid. A changed row is written through the row commit;
// a refused row keeps what was typed, with the cells the commit completed.
class OlderGridModel : public platform::EditGridModel<GridLine> {
    Q_OBJECT
public:
    explicit OlderGridModel(QObject* parent = nullptr);

    // Runs the query on `db` (kept for the writes); edits not stored are dropped.
    bool load(const platform::Database& db, const OlderLineQuery& q, QString* error = nullptr);
    const OlderLineQuery& query() const { return m_query; }
    // What the customer combo shows, read when a row is committed (a row needs a customer).
    void setCustomerText(std::function<QString()> text) { m_customerText = std::move(text); }

protected:
    QVariant shown(const GridLine& row, int column) const override;
    // A number cell takes a number (as shown or plain) or nothing.
    QString refusal(int column, const QString& text) const override;
    void type(GridLine& row, int column, const QString& text) override;
    // Refused packs give way to the line's.
    std::optional<platform::RowRefusal> write(const platform::Database& db, GridLine& row,
                                              const GridLine& stored,
                                              const QSet<int>& changed) override;
    bool erase(const platform::Database& db, qint64 id, QString* error) override;
    // The pieces cell shows the packs and the total cell price x packs.
    void preview(GridLine& row) override;
    int shownDecimals(int column) const override;

private:
    OlderLineQuery m_query;
    std::function<QString()> m_customerText;
};

}  // namespace orders
