#pragma once
// Ordering from the price list: the pack quantities typed per article (articolo.Colli, or the copy
// table's doppio.Colli) and their turning into the lines of an order.
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

#include "orders/orderstore.h"
#include "platform/database.h"

namespace priceorder {

// What a text of the ordering window's quantity box does to the article's stored quantity. The box
// is read key by key, so each state of the text passes through here.
struct TypedQuantity {
    enum class Kind {
        Keep,     // 0, or a text that starts with no number: the stored quantity stays as it was
        Clear,    // the box was emptied: the article has no quantity any more
        Store,    // any other number, negative ones too (only positive quantities are ordered)
        TooMany,  // more packs than an order line can carry: refused, the stored quantity stays
    };
    Kind kind = Kind::Keep;
    double value = 0;  // Store: the number as num::typedVal reads it
};
TypedQuantity typedQuantity(const QString& text);

// Applies a text of the quantity box to the article `codart` of management type `tipges` (see
// TypedQuantity). True when the text was written; false for a text that keeps the quantity, for an
// article that does not exist or is of another type, or when the write failed.
bool storeQuantity(const platform::Database& db, qint32 codart, const QString& tipges,
                   const QString& text, QString* error = nullptr);
// The quantity the article `codart` of type `tipges` holds: a number, or NULL for none (also when
// there is no such article).
QVariant heldQuantity(const platform::Database& db, qint32 codart, const QString& tipges,
                      QString* error = nullptr);
// Writes `colli` (a number, or NULL for none) as the article's quantity, as it stands: what
// heldQuantity read before an edit puts the article back. True when the article is there.
bool writeQuantity(const platform::Database& db, qint32 codart, const QString& tipges,
                   const QVariant& colli, QString* error = nullptr);

// The number a text typed in the copy table's Colli column stands for (num::typedNumber); nothing
// when it is not a number.
std::optional<double> typedCopyQuantity(const QString& text);
// A cell of the copy table's Colli column: empty text clears it, a number is stored as typed.
// False for a text that is not a number or more packs than a line can carry (nothing written),
// or when the row is gone.
bool setCopyQuantity(const platform::Database& db, qint64 rowid, const QString& text,
                     QString* error = nullptr);

// True when an article holds a positive quantity.
bool hasQuantities(const platform::Database& db);

struct Request {
    qint32 anno = 0;     // 0: the year of `today`
    qint32 numero = 0;   // the current order; 0: none
    QString dsccliente;  // as held (35 characters)
    qint32 cliente = 0;
    QString codlis;
    QDate today;
};

// The current order, customer and price list of the module context, with today's date.
Request requestFromContext();

struct Result {
    enum class Status {
        Written,      // the lines were written and the quantities cleared
        NoNumerator,  // no order number can be given: nothing written
        Transmitted,  // the named order was already transmitted: nothing written (copy table)
        Failed,       // a write failed: `error` says which; see each writer for what stays
    };
    Status status = Status::Failed;
    orders::OrderKey key;   // the order written to
    bool newOrder = false;  // a header was added
    int lines = 0;          // lines written
    qint16 lastLine = 0;    // the order's highest line number afterwards
    qint32 lastCode = 0;    // article code of the last line written
    QString error;
};

// The quantities of articolo as lines of the current order (`numero`), or of a new order when there
// is none or the current one was already transmitted: one line per article with a positive
// quantity, in description order, amounted list price x pieces with `prezzo` the list price
// rounded to cents (halves to even: 0.125 is stored 0.12, its amount still from 0.125). The
// quantities ordered are then cleared. When the lines cannot be written nothing changes; when the
// quantities cannot be cleared afterwards the lines stay and the status is Failed.
Result orderFromPriceList(const platform::Database& db, const Request& r);

// The quantities of the copy table as lines appended to the order `numero` of `anno`, whose header
// is added when missing, in article-code order; the quantities ordered are then cleared. Refuses an
// order number 0 (NoNumerator) and an order already transmitted (Transmitted).
Result orderFromCopyTable(const platform::Database& db, const Request& r);

}  // namespace priceorder
