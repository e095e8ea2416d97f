/*
 * Checks the three typed boxes of a range deletion, then deletes the matching order headers and
 * lines. checkOrderRange comes first: it returns the message of the first failing check, or fills
 * an OrderRange. deleteOrderRange binds that range to both DELETE statements inside one
 * transaction.
 */
#include "orders/rangedeletion.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include "common/numbers.h"

namespace orders {

std::optional<QString> checkOrderRange(const QString& year, const QString& first,
                                       const QString& last, OrderRange* range) {
    const double from = num::typedVal(first);
    const double to = num::typedVal(last);
    // The number checks come before the year check, so a zero first number is reported even when
    // the year is blank too.
    if (from == 0) return QStringLiteral("Il numero iniziale ordini non può essere zero !!!");
    if (to == 0) return QStringLiteral("Il numero finale ordini non può essere zero !!!");
    if (from > to)
        return QStringLiteral("Il numero iniziale non può essere maggiore del numero finale !!!");
    // A year is typed whole: "20x6" would read as 20, and a blank or unreadable year as 0, each
    // deleting nothing (or another year's orders) while reporting success.
    const QString typed = year.trimmed();
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const std::optional<int32_t> y =
        digits.match(typed).hasMatch() ? num::toInt32(num::val(typed)) : std::nullopt;
    if (!y || *y <= 0) return QStringLiteral("Inserire un anno valido !!!");
    if (range) *range = OrderRange{*y, from, to};
    return std::nullopt;
}

bool deleteOrderRange(const platform::Database& db, const OrderRange& range,
                      RangeDeletionResult* done, QString* error) {
    platform::Transaction tr(db);
    if (!tr.started()) {
        if (error) *error = tr.notStarted(QObject::tr("impossibile aprire una transazione"));
        return false;
    }
    // One list binds both statements, because testa and movimenti name year and number differently
    // but take them in the same order.
    const QVariantList params{range.year, range.first, range.last};
    auto run = [&](const QString& sql, int* count) {
        std::optional<QSqlQuery> q = db.query(sql, params, error);
        if (!q) return false;
        *count = q->numRowsAffected();
        return true;
    };
    RangeDeletionResult r;
    // Headers go first. Returning before commit() leaves the first delete uncommitted along with
    // the second.
    if (!run("DELETE FROM testa WHERE anno = ? AND numero >= ? AND numero <= ?", &r.headers))
        return false;
    if (!run("DELETE FROM movimenti WHERE bannoc = ? AND bnumer >= ? AND bnumer <= ?", &r.lines))
        return false;
    if (!tr.commit(error)) return false;
    // The counts reach the caller only after a successful commit.
    if (done) *done = r;
    return true;
}

}  // namespace orders
