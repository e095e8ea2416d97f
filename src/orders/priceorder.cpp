/*
 * Turns the pack quantities typed per article, in articolo or in the copy table doppio, into order
 * lines, and keeps those quantities as the quantity boxes are edited. Typed texts are judged by
 * typedQuantity or typedCopyQuantity before any write. Each order builder reads every row with a
 * positive quantity and builds one line per row with orders::makeLine. It then passes the order
 * writer a function that clears the quantities it read. The builders report through a Result whose
 * status, key and lastCode show how far they got.
 */
#include "orders/priceorder.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

#include "articles/pricelist.h"
#include "common/clock.h"
#include "common/context.h"
#include "common/numbers.h"

namespace priceorder {
namespace {

orders::Header newHeader(const Request& r, qint32 year) {
    return orders::newOrderHeader(year, r.today, r.dsccliente, r.cliente, r.codlis);
}

// The price per piece as an amount of the order: the list price itself, to a ten-thousandth.
double listPrice(const QVariant& v) { return num::Currency::fromDouble(v.toDouble()).toDouble(); }

// Clears the quantities that became lines; runs inside the write of the lines.
orders::AlsoInWrite clearQuantities(const platform::Database& db, const QString& sql,
                                    const QVariantList& keys) {
    // db is captured by reference, so it must outlive the returned function; sql and keys are
    // copied into it. Keys are cleared one statement each, and the first failing statement stops
    // the rest and returns false with error set.
    return [&db, sql, keys](QString* error) {
        for (const QVariant& k : keys)
            if (!db.exec(sql, {k}, error)) return false;
        return true;
    };
}

// Only status and error change: key, newOrder and lastCode keep what the builder had reached.
Result failed(Result res, const QString& error) {
    res.status = Result::Status::Failed;
    res.error = error;
    return res;
}

}  // namespace

TypedQuantity typedQuantity(const QString& text) {
    // Blank text is tested before the parse, so a box holding only spaces clears the quantity
    // rather than keeping it; for example "3" gives Store 3 and "-2" gives Store -2.
    if (text.trimmed().isEmpty()) return {TypedQuantity::Kind::Clear};
    const double v = num::typedVal(text);
    if (v == 0 || !std::isfinite(v)) return {TypedQuantity::Kind::Keep};
    if (orders::tooManyPacks(v)) return {TypedQuantity::Kind::TooMany, v};
    return {TypedQuantity::Kind::Store, v};
}

bool storeQuantity(const platform::Database& db, qint32 codart, const QString& tipges,
                   const QString& text, QString* error) {
    const TypedQuantity q = typedQuantity(text);
    // Keep and TooMany return before the database is touched; Clear writes a null QVariant, which
    // the UPDATE stores as NULL.
    if (q.kind == TypedQuantity::Kind::Keep || q.kind == TypedQuantity::Kind::TooMany) return false;
    return writeQuantity(db, codart, tipges,
                         q.kind == TypedQuantity::Kind::Store ? QVariant(q.value) : QVariant(),
                         error);
}

QVariant heldQuantity(const platform::Database& db, qint32 codart, const QString& tipges,
                      QString* error) {
    return db.scalar("SELECT Colli FROM articolo WHERE codart = ? AND tipges = ?", {codart, tipges},
                     error);
}

bool writeQuantity(const platform::Database& db, qint32 codart, const QString& tipges,
                   const QVariant& colli, QString* error) {
    auto query = db.query("UPDATE articolo SET Colli = ? WHERE codart = ? AND tipges = ?",
                          {colli, codart, tipges}, error);
    // A failed query gives no query object, and a missing article or another tipges gives zero
    // rows affected; both return false.
    return query && query->numRowsAffected() > 0;
}

std::optional<double> typedCopyQuantity(const QString& text) { return num::typedNumber(text); }

bool setCopyQuantity(const platform::Database& db, qint64 rowid, const QString& text,
                     QString* error) {
    // Unlike typedQuantity, 0 and negative numbers are stored here as typed; only blank text
    // clears.
    QVariant value;
    if (!text.trimmed().isEmpty()) {
        const std::optional<double> q = typedCopyQuantity(text);
        if (!q || orders::tooManyPacks(*q)) return false;
        value = *q;
    }
    auto query = db.query("UPDATE doppio SET Colli = ? WHERE rowid = ?", {value, rowid}, error);
    return query && query->numRowsAffected() > 0;
}

Request requestFromContext() {
    const ModuleContext& c = ctx();
    Request r;
    r.anno = c.w_anno;
    r.numero = c.w_numero;
    r.dsccliente = c.w_dsccliente.str();
    // the store's, not those of an order opened before
    r.cliente = c.storeCodcliente;
    r.codlis = c.storeListino.str();
    r.today = clock_::today();
    return r;
}

bool hasQuantities(const platform::Database& db) {
    return db.scalar("SELECT EXISTS (SELECT 1 FROM articolo WHERE Colli > 0)").toInt() != 0;
}

Result orderFromPriceList(const platform::Database& db, const Request& r) {
    Result res;
    const qint32 year = r.anno != 0 ? r.anno : r.today.year();

    const pricelist::Query confirm =
        pricelist::listQuery(pricelist::Source::Articles, pricelist::Search::Confirm, {});
    QString err;
    // db.all reports a failure only through err, so a non-empty err is the test.
    const auto rows = db.all(confirm.text(), confirm.params, &err);
    if (!err.isEmpty()) return failed(res, err);

    QVector<orders::Line> lines;
    QVariantList codes;
    for (const QSqlRecord& row : rows) {
        orders::Line l = orders::makeLine(
            orders::Writer::PriceList, row.value("Codice").toInt(), row.value("Ean").toString(),
            row.value("Descrizione").toString(), row.value("UM").toString(),
            row.value("Imb").toDouble(), listPrice(row.value("Prezzo")),
            row.value("Iva").toDouble(), row.value("Colli").toDouble());
        // the amount above comes from the price as read; the line keeps the price to the cent
        l.prezzo = num::roundHalfEven(l.prezzo, 2);
        l.bdator = r.today;
        lines << l;
        codes << row.value("Codice");
        // Overwritten on each row, so it ends as the last row's code in the query's order.
        res.lastCode = row.value("Codice").toInt();
    }

    const orders::AlsoInWrite clearArticles =
        clearQuantities(db, "UPDATE articolo SET Colli = NULL WHERE codart = ?", codes);
    // lines are never added to an order that has already gone out
    const bool current = r.numero != 0 && !orders::isTransmitted(db, {year, r.numero});
    if (current) {
        res.key = {year, r.numero};
        if (!orders::appendLines(db, res.key, lines, &err, clearArticles)) return failed(res, err);
    } else {
        // A result not above 0 stops the builder before any write, so the typed quantities stay.
        if (orders::nextOrderNumber(db, year) <= 0) {
            res.status = Result::Status::NoNumerator;
            return res;
        }
        const auto key = orders::createOrder(db, newHeader(r, year), lines, &err, clearArticles);
        if (!key) return failed(res, err);
        res.key = *key;
        res.newOrder = true;
    }
    res.lines = lines.size();
    // Read back after the write, so when lines were appended it is the order's highest line
    // number, not the count added.
    res.lastLine = orders::lastLineNumber(db, res.key);
    res.status = Result::Status::Written;
    return res;
}

Result orderFromCopyTable(const platform::Database& db, const Request& r) {
    Result res;
    const qint32 year = r.anno != 0 ? r.anno : r.today.year();
    // The copy table never creates an order number: without a current order nothing is written.
    if (r.numero == 0) {
        res.status = Result::Status::NoNumerator;
        return res;
    }
    res.key = {year, r.numero};
    QString err;
    // A missing header is written by its own call before the lines, so newOrder is already true if
    // appendLines then fails; only a header that was already there is tested for transmission.
    if (!orders::headerExists(db, res.key)) {
        orders::Header h = newHeader(r, year);
        h.numero = r.numero;
        if (!orders::writeHeader(db, h, &err)) return failed(res, err);
        res.newOrder = true;
    } else if (orders::isTransmitted(db, res.key)) {
        res.status = Result::Status::Transmitted;
        return res;
    }

    // rowid is read as riga so that each ordered row, not each article, is cleared; przart goes
    // into the line without the rounding the price list applies.
    const auto rows = db.all(
        "SELECT rowid AS riga, codart, ea1art, desart, umart, imbart, przart, ivart, desfor, Colli "
        "FROM doppio "
        "WHERE Colli > 0 ORDER BY codart, rowid",
        {}, &err);
    if (!err.isEmpty()) return failed(res, err);
    QVector<orders::Line> lines;
    QVariantList rowids;
    for (const QSqlRecord& row : rows) {
        orders::Line l = orders::makeLine(
            orders::Writer::PriceList, row.value("codart").toInt(), row.value("ea1art").toString(),
            row.value("desart").toString(), row.value("umart").toString(),
            row.value("imbart").toDouble(), row.value("przart").toDouble(),
            row.value("ivart").toDouble(), row.value("Colli").toDouble());
        l.bdator = r.today;
        l.desfor = row.value("desfor").toString();
        lines << l;
        rowids << row.value("riga");
        res.lastCode = row.value("codart").toInt();
    }
    if (!orders::appendLines(
            db, res.key, lines, &err,
            clearQuantities(db, "UPDATE doppio SET Colli = NULL WHERE rowid = ?", rowids)))
        return failed(res, err);
    res.lines = lines.size();
    res.lastLine = orders::lastLineNumber(db, res.key);
    res.status = Result::Status::Written;
    return res;
}

}  // namespace priceorder
