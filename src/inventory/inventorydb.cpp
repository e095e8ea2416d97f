/*
 * Reads and writes the inventario table by column index. kFields maps each grid column to its
 * field, so the SELECT list, the INSERT and the UPDATE name the fields in one order, and a row's
 * values line up with the Column enum. Queries select rowid and articolo ahead of those fields,
 * which is why readWith reads the fields from index 2 on. Writes run inside a
 * platform::Transaction and commit only after every statement has succeeded. The cell helpers turn
 * typed text into numbers and check ranges and the month selection.
 */
#include "inventory/inventorydb.h"

#include <QSqlQuery>

#include "common/db.h"
#include "common/numbers.h"

namespace inventory {
namespace {

// The order must match the Column enum; "Colli" is the field behind ColPezzi.
const char* const kFields[ColumnCount] = {"quantita", "ean",    "descrizione", "unitam",
                                          "imballo",  "prezzo", "iva",         "totrig",
                                          "Colli",    "anno",   "mese",        "ns"};

QString selectList() {
    QStringList parts;
    for (int c = 0; c < ColumnCount; ++c) parts << QStringLiteral("[%1]").arg(kFields[c]);
    return parts.join(',');
}

}  // namespace

// A column out of range gives a null string.
QString fieldOf(int column) {
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(kFields[column]) : QString();
}

// A value of any type other than a string is converted directly. A string is parsed by
// num::typedNumber, so Italian-formatted text counts as a number.
std::optional<double> cellNumber(const QVariant& cell) {
    if (!cell.isValid() || cell.isNull()) return std::nullopt;
    if (cell.typeId() != QMetaType::QString) {
        bool ok = false;
        const double d = cell.toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    return num::typedNumber(cell.toString());
}

std::optional<num::WholeRange> wholeRange(int column) {
    switch (column) {
        case ColAnno:
        case ColNs:
            return num::kInt16Range;
        case ColMese:
            return num::WholeRange{1, 12};
        case ColImballo:
            return num::kInt32Range;
        case ColIva:
            return num::WholeRange{0, 99};
        default:
            return std::nullopt;
    }
}

// Text is parsed against the column's range; a number must be whole and within the range.
// Otherwise, and for columns without a range, the result is null.
QVariant wholeCell(int column, const QVariant& cell) {
    const std::optional<num::WholeRange> range = wholeRange(column);
    if (!range || !cell.isValid() || cell.isNull()) return {};
    if (cell.typeId() == QMetaType::QString) {
        const std::optional<int64_t> whole = num::typedWhole(cell.toString(), *range);
        return whole ? QVariant(qlonglong(*whole)) : QVariant();
    }
    bool ok = false;
    const std::optional<int64_t> v = num::asWhole(cell.toDouble(&ok), *range);
    return ok && v ? QVariant(qlonglong(*v)) : QVariant();
}

// Example: "2024" and "3" give {2024, 3}. "1999" fails because the year must be strictly above it.
// A month of "12.5" passes the check and rounds half to even to 12.
std::optional<Month> checkMonth(const QString& anno, const QString& mese) {
    const std::optional<double> a = cellNumber(anno);
    const std::optional<double> m = cellNumber(mese);
    if (!a || !m || !(*a > 1999 && *a < 2050 && *m > 0 && *m < 13)) return std::nullopt;
    return Month{int(num::roundHalfEven(*a)), int(num::roundHalfEven(*m))};
}

namespace {
QVector<Row> readWith(const platform::Database& db, const QString& sql, const QVariantList& params,
                      QString* error) {
    QVector<Row> rows;
    // If the query cannot run, no rows are returned and `error` holds the reason.
    std::optional<QSqlQuery> query = db.query(sql, params, error);
    if (!query) return rows;
    while (query->next()) {
        Row r;
        r.id = query->value(0).toLongLong();
        r.articolo = query->value(1).isNull() ? QVariant() : query->value(1);
        for (int c = 0; c < ColumnCount; ++c) {
            const QVariant v = query->value(c + 2);
            r.values << (v.isNull() ? QVariant() : v);
        }
        rows << r;
    }
    // An error reported once the rows have been read discards the rows already collected, so a
    // caller never gets a partial month.
    if (!db.finished(*query, error)) return {};
    return rows;
}
}  // namespace

QVector<Row> readRows(const platform::Database& db, const MonthQuery& q, QString* error) {
    QString sql =
        QStringLiteral("SELECT rowid, [articolo], %1 FROM inventario WHERE anno = ? AND mese = ?")
            .arg(selectList());
    // The year, the month and the search text are bound as parameters; only the field list is
    // spliced into the SQL.
    QVariantList params{q.anno, q.mese};
    switch (q.search) {
        case Search::None:
            // rowid breaks ties, so rows with an equal key keep the order in which they were
            // stored.
            sql += QStringLiteral(" ORDER BY [ns], rowid");
            break;
        case Search::Ean:
            sql += QStringLiteral(" AND ean >= ? ORDER BY [ean], rowid");
            params << q.text;
            break;
        case Search::Descrizione:
            sql += QStringLiteral(" AND descrizione >= ? ORDER BY [descrizione], rowid");
            params << q.text;
            break;
    }
    return readWith(db, sql, params, error);
}

QVector<Row> readRowsByDescription(const platform::Database& db, int anno, int mese,
                                   QString* error) {
    return readWith(db,
                    QStringLiteral("SELECT rowid, [articolo], %1 FROM inventario WHERE anno = ? "
                                   "AND mese = ? ORDER BY [descrizione], rowid")
                        .arg(selectList()),
                    {anno, mese}, error);
}

bool isNotValued(const QString& descrizione) {
    // Example: "AA" is padded to "AA " and does not match, and "aaa" does not match either.
    return descrizione.left(3).leftJustified(3, ' ') == QLatin1String("AAA");
}

std::optional<platform::Database> articlesDb(QString* error) {
    return db::fromSetting(platform::Key::InventoryArticlesDb, QStringLiteral("database articoli"),
                           error);
}

// The steps run in this order: start the transaction, number the row, write it, read its id,
// commit. `row` is updated only after the commit, so on any failure the caller's row is unchanged.
bool storeRow(const platform::Database& db, Row& row, QString* error) {
    platform::Transaction t(db);
    if (!t.started()) {
        if (error)
            *error = t.notStarted(QStringLiteral("transazione"), QStringLiteral("inventario"));
        return false;
    }
    QVariantList values = row.values;
    // Padding to ColumnCount means a short values list writes NULL to the missing fields and the
    // parameter count matches the SQL.
    values.resize(ColumnCount);
    if (!values[ColNs].isValid() || values[ColNs].isNull()) {
        // numbered where it is written, so that two windows on one month never share a number
        const QVariant top =
            db.scalar(QStringLiteral("SELECT max(ns) FROM inventario WHERE anno = ? AND mese = ?"),
                      {values[ColAnno], values[ColMese]}, error);
        // Example: a month whose highest ns is 7 gives the new row 8; an empty month gives 1.
        values[ColNs] = (top.isNull() ? 0 : top.toInt()) + 1;
    }
    QVariantList params;
    // Invalid values are bound as null QVariants.
    for (const QVariant& v : values) params << (v.isValid() ? v : QVariant());
    bool ok;
    if (row.id == 0) {
        QStringList names, marks;
        for (int c = 0; c < ColumnCount; ++c) {
            names << QStringLiteral("[%1]").arg(kFields[c]);
            marks << QStringLiteral("?");
        }
        ok = db.exec(QStringLiteral("INSERT INTO inventario (%1) VALUES (%2)")
                         .arg(names.join(','), marks.join(',')),
                     params, error);
    } else {
        QStringList sets;
        for (int c = 0; c < ColumnCount; ++c) sets << QStringLiteral("[%1] = ?").arg(kFields[c]);
        // The rowid is bound last, after the ColumnCount SET parameters.
        params << row.id;
        ok = db.exec(QStringLiteral("UPDATE inventario SET %1 WHERE rowid = ?").arg(sets.join(',')),
                     params, error);
        // An UPDATE that matches no row still succeeds, so changes() is checked. If the row was
        // deleted elsewhere, this reports it and returns before the commit.
        if (ok && db.scalar(QStringLiteral("SELECT changes()")).toInt() != 1) {
            if (error)
                *error = db.errorText(QStringLiteral("inventario"),
                                      QStringLiteral("la riga non c'è più"));
            ok = false;
        }
    }
    if (!ok) return false;
    // last_insert_rowid is read before the commit, on the same connection that ran the INSERT.
    const qint64 id =
        row.id != 0 ? row.id : db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    if (!t.commit(error)) return false;
    row.id = id;
    row.values = values;
    return true;
}

bool deleteRows(const platform::Database& db, const QVector<qint64>& ids, QString* error) {
    platform::Transaction t(db);
    if (!t.started()) {
        if (error)
            *error = t.notStarted(QStringLiteral("transazione"), QStringLiteral("inventario"));
        return false;
    }
    // The first failing delete returns before the commit, so none of the deletions is committed.
    for (qint64 id : ids)
        if (!db.exec(QStringLiteral("DELETE FROM inventario WHERE rowid = ?"), {id}, error))
            return false;
    return t.commit(error);
}

}  // namespace inventory
