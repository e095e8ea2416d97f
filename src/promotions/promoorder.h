#pragma once
// An order from a promotion: the promotion's lines that carry a quantity become the lines of a new
// order, written through the order store, and their quantities are cleared in the same write.
#include <QDate>
#include <QString>
#include <QVector>

#include "orders/orderstore.h"
#include "platform/database.h"
#include "promotions/promotionrecords.h"

namespace promotions {

// True when a line of the promotion has a quantity above 0 and an EAN (the check before an order).
bool hasOrderableQuantities(const platform::Database& db, const PromotionKey& key,
                            QString* error = nullptr);

struct OrderRequest {
    PromotionKey promotion;
    qint32 anno = 0;     // the year of the open order; 0: the year of `today`
    QString dsccliente;  // as held (35 characters)
    qint32 cliente = 0;
    QString codlis;
    QDate today;
};

struct SkippedLine {
    qint32 bns = 0;
    QString articoli;
    QString descrizione;
};

struct OrderResult {
    enum class Status {
        Written,         // the order was written and the promotion's quantities cleared
        NoNumerator,     // no order number can be given: nothing written
        NothingToOrder,  // no line with a quantity has its article in the master: nothing written
        Failed,          // a read or write failed: `error` says which; nothing written
    };
    Status status = Status::Failed;
    orders::OrderKey key;          // the order written
    int lines = 0;                 // order lines written
    qint32 lastCode = 0;           // article code of the last promotion line handled
    QVector<SkippedLine> skipped;  // lines whose article is not in the master (no order line)
    QString error;
};

// Writes a new order in the year of the request from the promotion's lines with a quantity, in
// line order: one order line for each line whose article is in the article master, priced at the
// offer cost rounded to cents (half to even) and amounted offer cost x pieces, unrounded. The
// quantities of every line handled, the skipped ones too, are cleared in the same transaction.
// When no line can be ordered nothing is written and the quantities stay.
OrderResult orderFromPromotion(const platform::Database& db, const OrderRequest& r);

}  // namespace promotions
