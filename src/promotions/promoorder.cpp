/*
 * Turns the promotion lines that carry a positive quantity into a new order.
 * hasOrderableQuantities checks first, using the same filter the lines list uses for its order
 * check. orderFromPromotion reads the lines in line order and checks each article against the
 * article master. It builds the order lines and hands them, with a new header, to
 * orders::createOrder. The clearing of the handled quantities goes to createOrder as its
 * AlsoInWrite callback, so it is part of the order's own write. The result records the status, the
 * skipped lines and the last article code seen.
 */
#include "promotions/promoorder.h"

#include "common/numbers.h"
#include "promotions/promolines.h"

namespace promotions {
namespace {

// Keeps whatever the result has gathered so far (skipped lines, last code) and only marks it
// failed with the message.
OrderResult failed(OrderResult res, const QString& error) {
    res.status = OrderResult::Status::Failed;
    res.error = error;
    return res;
}

// A missing article and a failed read both give false; the caller tells them apart by whether
// `error` was set.
bool articleExists(const platform::Database& db, qint32 codart, QString* error) {
    return db.scalar("SELECT EXISTS (SELECT 1 FROM articolo WHERE [codart] = ?)", {codart}, error)
               .toInt() != 0;
}

}  // namespace

bool hasOrderableQuantities(const platform::Database& db, const PromotionKey& key, QString* error) {
    // Only the WHERE text and its bound values of the OrderCheck query are used, so q.where must
    // carry its own leading WHERE to follow "FROM locmo".
    const LineQuery q = lineQuery(key, LineSearch::OrderCheck);
    return db.scalar("SELECT EXISTS (SELECT 1 FROM locmo" + q.where + ")", q.params, error)
               .toInt() != 0;
}

OrderResult orderFromPromotion(const platform::Database& db, const OrderRequest& r) {
    OrderResult res;
    const qint32 year = r.anno != 0 ? r.anno : r.today.year();
    // A result of 0 or less means no number can be given, and the function returns before any line
    // is read.
    if (orders::nextOrderNumber(db, year) <= 0) {
        res.status = OrderResult::Status::NoNumerator;
        return res;
    }

    QString err;
    QVector<orders::Line> orderLines;
    QVector<qint64> handled;  // row ids of the promotion lines whose quantity is cleared
    // If reading the lines fails, `err` is set and the check after the loop reports it.
    for (const Line& p : lines(db, r.promotion, &err)) {
        // Lines with no quantity, or a quantity of 0 or less, are neither ordered nor cleared.
        if (!p.sel || *p.sel <= 0) continue;
        // Recorded before the article check, so a skipped line has its quantity cleared as well.
        handled << p.id;
        const std::optional<qint32> code = num::toInt32(p.articoli);
        // Set for every handled line, 0 when the code does not convert to a number, so it ends as
        // the code of the last line handled.
        res.lastCode = code.value_or(0);
        if (!code || !articleExists(db, *code, &err)) {
            // A failed lookup aborts the whole order. A code that is not a number, or one missing
            // from the master, only skips the line (bns 0 when the line has no number).
            if (!err.isEmpty()) return failed(res, err);
            res.skipped << SkippedLine{p.bns.value_or(0), p.articoli.trimmed(),
                                       p.descrizione.trimmed()};
            continue;
        }
        const double cost = p.costof.value_or(0);
        // the amount is taken from the cost as it stands, the price per piece is the cost rounded
        orders::Line l =
            orders::makeLine(orders::Writer::Promotion, *code, p.eanrig, p.descrizione, p.unitam,
                             p.imballo.value_or(0), cost, num::val(p.iva), *p.sel);
        // makeLine was given the unrounded cost, so only the price per piece is rounded: a cost of
        // 1.125 gives a price of 1.12.
        l.prezzo = num::roundHalfEven(cost, 2);
        l.bdator = r.today;
        l.desgru = p.desgru;
        l.bflag1 = p.bflag1;
        orderLines << l;
    }
    if (!err.isEmpty()) return failed(res, err);
    // Nothing is written here, and the quantities stay because the clearing runs only inside
    // createOrder.
    if (orderLines.isEmpty()) {
        res.status = OrderResult::Status::NothingToOrder;
        return res;
    }

    const orders::Header h =
        orders::newOrderHeader(year, r.today, r.dsccliente, r.cliente, r.codlis);
    // Captures the row ids by value. If a row has vanished, setSel fails with no text; a message
    // is then supplied so that createOrder's failure says why.
    const orders::AlsoInWrite clearQuantities = [&db, handled](QString* error) {
        for (const qint64 id : handled)
            if (!setSel(db, id, std::nullopt, error)) {
                if (error && error->isEmpty())
                    *error = db.errorText("locmo", QStringLiteral("riga della promozione sparita"));
                return false;
            }
        return true;
    };
    const auto key = orders::createOrder(db, h, orderLines, &err, clearQuantities);
    // On failure the result carries createOrder's error and no key.
    if (!key) return failed(res, err);
    res.key = *key;
    res.lines = orderLines.size();
    res.status = OrderResult::Status::Written;
    return res;
}

}  // namespace promotions
