/*
 * Reads and writes promotion headers (locte) and lines (locmo), and looks up article codes and
 * supplier articles for the imports. Rows are turned into Header and Line by column name. Writes
 * bind values positionally against kHeaderColumns and kLineColumns, so each value list must keep
 * that column order. Texts are cut to the schema width, or padded to a fixed width, before
 * writing. LineWriter and Lookups each keep statements prepared at first use and reused on every
 * later call, so an import can run them once per line. Errors come back through an optional
 * QString out-parameter.
 */
#include "promotions/promotionrecords.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "common/dates.h"
#include "common/dbcolumn.h"
#include "common/dbvalue.h"
#include "common/schema.h"
#include "orders/priceorder.h"

namespace promotions {
namespace {

// The order here matches the nine values bound in insertHeader.
const char* const kHeaderColumns =
    "[Anno], [Numero], [Data1], [Data2], [dsccliente], [codutente], [dataor], [cliente], [tipo]";
// The 35 columns here match, one for one, the values of lineValues and the placeholders in
// LineWriter::add.
const char* const kLineColumns =
    "[bannoc], [bnumer], [bns], [bdator], [articoli], [eanrig], [descrizione], [unitam], "
    "[imballo], [iva], [costof], [cosmp], [przpro], [przpub], [marg], [ric], [taglia], [codafo], "
    "[desfor], [desgru], [codrep], [codfor], [sel], [tipmov], [quantita], [colli], [sconto], "
    "[scopro], [commesso], [codute], [prezzo], [codpro], [bflag1], [bflag2], [dsccolore]";

// A text cut to its column's width.
QVariant cut(const QString& table, const std::optional<QString>& v, const char* field) {
    // An absent text becomes a null QVariant, written as NULL.
    if (!v) return {};
    const int w = schema::textWidth(table, QString::fromLatin1(field));
    // A width of 0 or less leaves the text whole; with a width of 10, "ABCDEFGHIJKL" becomes
    // "ABCDEFGHIJ".
    return w > 0 ? v->left(w) : *v;
}
// A text of a fixed-width field: cut, or padded with blanks on the right.
QString fixed(const QString& v, int width) { return v.left(width).leftJustified(width, ' '); }

using dbvalue::opt;
using dbvalue::optDouble;
using dbvalue::optLong;
using dbvalue::optText;

// Fields are read by name, so the SELECT's column order does not matter here; a NULL Anno or
// Numero reads as 0.
Header headerFrom(const QSqlRecord& r) {
    Header h;
    h.anno = r.value("Anno").toInt();
    h.numero = r.value("Numero").toInt();
    h.data1 = dates::fromDb(r.value("Data1"));
    h.data2 = dates::fromDb(r.value("Data2"));
    h.dsccliente = optText(r.value("dsccliente"));
    h.codutente = optLong(r.value("codutente"));
    h.dataor = dates::fromDb(r.value("dataor"));
    h.cliente = optLong(r.value("cliente"));
    h.tipo = optText(r.value("tipo"));
    return h;
}

Line lineFrom(const QSqlRecord& r) {
    Line l;
    // `id` comes from the "rowid AS [id]" of readLines; a record without it gives 0.
    l.id = r.value("id").toLongLong();
    l.bannoc = r.value("bannoc").toInt();
    l.bnumer = r.value("bnumer").toInt();
    l.bns = optLong(r.value("bns"));
    l.bdator = dates::fromDb(r.value("bdator"));
    l.articoli = r.value("articoli").toString();
    l.eanrig = r.value("eanrig").toString();
    l.descrizione = r.value("descrizione").toString();
    l.unitam = r.value("unitam").toString();
    l.imballo = optLong(r.value("imballo"));
    l.iva = r.value("iva").toString();
    l.costof = optDouble(r.value("costof"));
    l.cosmp = optDouble(r.value("cosmp"));
    l.przpro = optDouble(r.value("przpro"));
    l.przpub = optDouble(r.value("przpub"));
    l.marg = optDouble(r.value("marg"));
    l.ric = optDouble(r.value("ric"));
    l.taglia = optText(r.value("taglia"));
    l.codafo = optText(r.value("codafo"));
    l.desfor = optText(r.value("desfor"));
    l.desgru = optText(r.value("desgru"));
    l.codrep = optLong(r.value("codrep"));
    l.codfor = optText(r.value("codfor"));
    l.sel = optDouble(r.value("sel"));
    l.tipmov = optText(r.value("tipmov"));
    l.quantita = optLong(r.value("quantita"));
    l.colli = optLong(r.value("colli"));
    l.sconto = optLong(r.value("sconto"));
    l.scopro = optLong(r.value("scopro"));
    l.commesso = optLong(r.value("commesso"));
    l.codute = optLong(r.value("codute"));
    l.prezzo = optDouble(r.value("prezzo"));
    l.codpro = optLong(r.value("codpro"));
    l.bflag1 = optLong(r.value("bflag1"));
    l.bflag2 = optText(r.value("bflag2"));
    l.dsccolore = optText(r.value("dsccolore"));
    return l;
}

QVector<Line> readLines(const platform::Database& db, const QString& whereAndOrder,
                        const QVariantList& params, QString* error) {
    QVector<Line> out;
    QString err;
    // whereAndOrder follows "FROM locmo" directly, so it carries its own WHERE and ORDER BY.
    const auto rows =
        db.all(QString("SELECT rowid AS [id], %1 FROM locmo %2").arg(kLineColumns, whereAndOrder),
               params, &err);
    // `error` is written only on failure. The rows read are returned even then.
    if (!err.isEmpty() && error) *error = err;
    for (const QSqlRecord& r : rows) out << lineFrom(r);
    return out;
}

// The values of a line in the order of kLineColumns.
QVariantList lineValues(const Line& l) {
    const QString t = QStringLiteral("locmo");
    // Optional numbers become NULL when absent; the fixed-width texts are always written padded,
    // so an empty EAN is stored as 13 blanks.
    return {l.bannoc,
            l.bnumer,
            opt(l.bns),
            dates::toDb(l.bdator),
            cut(t, l.articoli, "articoli"),
            fixed(l.eanrig, 13),
            fixed(l.descrizione, 35),
            fixed(l.unitam, 2),
            opt(l.imballo),
            fixed(l.iva, 2),
            opt(l.costof),
            opt(l.cosmp),
            opt(l.przpro),
            opt(l.przpub),
            opt(l.marg),
            opt(l.ric),
            cut(t, l.taglia, "taglia"),
            cut(t, l.codafo, "codafo"),
            cut(t, l.desfor, "desfor"),
            cut(t, l.desgru, "desgru"),
            opt(l.codrep),
            cut(t, l.codfor, "codfor"),
            opt(l.sel),
            cut(t, l.tipmov, "tipmov"),
            opt(l.quantita),
            opt(l.colli),
            opt(l.sconto),
            opt(l.scopro),
            opt(l.commesso),
            opt(l.codute),
            opt(l.prezzo),
            opt(l.codpro),
            opt(l.bflag1),
            cut(t, l.bflag2, "bflag2"),
            cut(t, l.dsccolore, "dsccolore")};
}

// Puts the reason of a failed prepared statement into `error`; always false.
bool fail(const platform::Database& db, const QSqlQuery& q, QString* error) {
    if (error) *error = db.failure(q.lastError());
    return false;
}

// Dates go through dates::toDb, so an invalid date is stored as NULL.
bool insertHeader(const platform::Database& db, const Header& h, QString* error) {
    const QString t = QStringLiteral("locte");
    return db.exec(QString("INSERT INTO locte (%1) VALUES (?,?,?,?,?,?,?,?,?)").arg(kHeaderColumns),
                   {h.anno, h.numero, dates::toDb(h.data1), dates::toDb(h.data2),
                    cut(t, h.dsccliente, "dsccliente"), opt(h.codutente), dates::toDb(h.dataor),
                    opt(h.cliente), cut(t, h.tipo, "tipo")},
                   error);
}

}  // namespace

// ---- headers --------------------------------------------------------------------------------

QVector<Header> headers(const platform::Database& db, Kinds kinds, QString* error) {
    QVector<Header> out;
    QString err;
    // The trailing blank joins the condition to the ORDER BY that follows.
    const QString where = kinds == Kinds::GridOnly ? QStringLiteral("WHERE [tipo] = 'G' ") : "";
    const auto rows = db.all(
        QString("SELECT %1 FROM locte %2ORDER BY [numero], rowid").arg(kHeaderColumns, where), {},
        &err);
    if (!err.isEmpty() && error) *error = err;
    for (const QSqlRecord& r : rows) out << headerFrom(r);
    return out;
}

std::optional<Header> findHeader(const platform::Database& db, const PromotionKey& key,
                                 QString* error) {
    QString err;
    const auto r =
        db.first(QString("SELECT %1 FROM locte WHERE [codutente] = 1 AND [numero] = ? AND "
                         "[anno] = ? ORDER BY rowid")
                     .arg(kHeaderColumns),
                 {key.numero, key.anno}, &err);
    // Not found and failed both give nullopt; `err` is what tells them apart.
    if (!r) {
        if (error) *error = err;
        return std::nullopt;
    }
    return headerFrom(*r);
}

bool addHeaderIfMissing(const platform::Database& db, const Header& h, QString* error) {
    QString err;
    // A header that exists returns false and leaves `error` untouched, unlike a failed lookup.
    if (findHeader(db, h.key(), &err)) return false;
    if (!err.isEmpty()) {
        if (error) *error = err;
        return false;
    }
    return insertHeader(db, h, error);
}

bool replaceHeader(const platform::Database& db, const Header& h, QString* error) {
    // Deletes every header of the key, whatever its user or kind. The delete and the insert are
    // two statements, which stand or fall together only inside the caller's transaction.
    if (!db.exec("DELETE FROM locte WHERE [anno] = ? AND [numero] = ?", {h.anno, h.numero}, error))
        return false;
    return insertHeader(db, h, error);
}

// ---- lines ----------------------------------------------------------------------------------

QVector<Line> lines(const platform::Database& db, const PromotionKey& key, QString* error) {
    // Lines without a number sort first, as SQLite puts NULL before numbers; rowid orders equal
    // numbers.
    return readLines(db, "WHERE [bannoc] = ? AND [bnumer] = ? ORDER BY [bns], rowid",
                     {key.anno, key.numero}, error);
}

QVector<Line> linesByEan(const platform::Database& db, const QString& ean, QString* error) {
    // The EAN is padded to 13 like the stored values, so a shorter EAN matches its stored padded
    // form.
    return readLines(db, "WHERE [eanrig] = ? ORDER BY [bannoc], [bnumer], [bns], rowid",
                     {fixed(ean, 13)}, error);
}

// MAX over no rows is NULL, which reads as 0, so the first line of a promotion gets 1; a failed
// read also reads as 0.
qint32 lastLineNumber(const platform::Database& db, const PromotionKey& key) {
    return db
        .scalar("SELECT MAX([bns]) FROM locmo WHERE [bannoc] = ? AND [bnumer] = ?",
                {key.anno, key.numero})
        .toInt();
}

std::optional<qint32> addLine(const platform::Database& db, const Line& l, QString* error) {
    Line numbered = l;
    // Only a missing number is filled in; a given number is kept as it is. With a highest line of
    // 7, the new line gets 8.
    if (!numbered.bns) numbered.bns = lastLineNumber(db, l.key()) + 1;
    // A new writer on each call, so the insert is prepared again for every addLine.
    LineWriter w(db);
    return w.add(numbered, error) ? numbered.bns : std::nullopt;
}

// The query is bound to the connection now but prepared only at the first add.
LineWriter::LineWriter(const platform::Database& db) : m_db(db), m_insert(db.handle()) {}

bool LineWriter::add(const Line& l, QString* error) {
    // A failed prepare leaves m_prepared false, so the next add tries to prepare again.
    if (!m_prepared) {
        m_prepared = m_insert.prepare(
            QString("INSERT INTO locmo (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
                    "?,?,?,?,?,?,?,?,?,?,?,?)")
                .arg(kLineColumns));
        if (!m_prepared) return fail(m_db, m_insert, error);
    }
    const QVariantList values = lineValues(l);
    // Positional binding: index i is the i-th column of kLineColumns.
    for (int i = 0; i < values.size(); ++i) m_insert.bindValue(i, values.at(i));
    return m_insert.exec() || fail(m_db, m_insert, error);
}

bool setSel(const platform::Database& db, qint64 id, std::optional<double> sel, QString* error) {
    // A rowid that no longer exists changes no row, so the result is false even when no error text
    // was set.
    auto q = db.query("UPDATE locmo SET [sel] = ? WHERE rowid = ?", {opt(sel), id}, error);
    return q && q->numRowsAffected() > 0;
}

std::optional<double> readSel(const platform::Database& db, qint64 id, QString* error) {
    // A NULL quantity and a missing row both read as nullopt.
    return optDouble(db.scalar("SELECT [sel] FROM locmo WHERE rowid = ?", {id}, error));
}

bool storeTypedSel(const platform::Database& db, qint64 id, const QString& text, QString* error) {
    using Kind = priceorder::TypedQuantity::Kind;
    const priceorder::TypedQuantity q = priceorder::typedQuantity(text);
    // Keep and TooMany write nothing and return false; Store writes the value, and any other kind
    // clears the quantity.
    if (q.kind == Kind::Keep || q.kind == Kind::TooMany) return false;
    return setSel(db, id, q.kind == Kind::Store ? std::optional<double>(q.value) : std::nullopt,
                  error);
}

// ---- imports --------------------------------------------------------------------------------

bool deleteForImport(const platform::Database& db, Kinds headersToDelete, QString* error) {
    // Lines are deleted before headers. Run inside the import's transaction, a failure of either
    // one leaves both tables as they were.
    if (!db.exec("DELETE FROM locmo", {}, error)) return false;
    return db.exec(headersToDelete == Kinds::GridOnly ? "DELETE FROM locte WHERE [tipo] = 'G'"
                                                      : "DELETE FROM locte",
                   {}, error);
}

// ---- the lookups of the imports -------------------------------------------------------------

namespace {
// The fields of SupplierArticle, in turn.
const char* const kSupplierByCode =
    "SELECT [codart], [codafo], [Desart], [desgru], [desfor], [Umart], [ivart], [cofart], "
    "[cobart], [cosmp], [przpub] FROM listi01 WHERE [codart] = ? ORDER BY rowid LIMIT 1";
const char* const kSupplierByCodafo =
    "SELECT [codart], [codafo], [Desart], [desgru], [desfor], [Umart], [ivart], [cofart], "
    "[cobart], [cosmp], [przpub] FROM listi01 WHERE [codafo] = ? ORDER BY rowid LIMIT 1";

// A NULL column stays nullopt rather than reading as 0.
std::optional<double> optReal(const platform::Statement& q, int column) {
    return q.isNull(column) ? std::nullopt : std::optional<double>(q.real(column));
}
// Column indexes follow the field order of kSupplierByCode and kSupplierByCodafo.
SupplierArticle supplierFrom(const platform::Statement& q) {
    SupplierArticle a;
    a.codart = qint32(dbcolumn::whole(q, 0));
    a.codafo = dbcolumn::text(q, 1);
    a.desart = dbcolumn::text(q, 2);
    a.desgru = dbcolumn::text(q, 3);
    a.desfor = dbcolumn::text(q, 4);
    a.umart = dbcolumn::text(q, 5);
    a.ivart = dbcolumn::text(q, 6);
    a.cofart = optReal(q, 7);
    a.cobart = optReal(q, 8);
    a.cosmp = optReal(q, 9);
    a.przpub = optReal(q, 10);
    return a;
}

void bindKey(platform::Statement& q, const QString& key) {
    // A null QString is bound as NULL, which equals nothing in SQL, so that lookup finds no row;
    // an empty but non-null text is bound as ''. The statement's one placeholder is index 1.
    if (key.isNull())
        q.bindNull(1);
    else
        q.bind(1, key);
}
void bindKey(platform::Statement& q, qint32 key) { q.bind(1, key); }

// Runs a lookup on one bound key; the statement stands on its first row when found (and is to be
// reset after reading it).
template <class Key>
bool lookUp(platform::Statement& q, const Key& key, QString* error) {
    bindKey(q, key);
    // On success the statement stays on its row, and the caller must read it and then reset.
    if (q.next()) return true;
    // next() returning false with no error text simply means no matching row.
    if (!q.error().isEmpty() && error) *error = q.error();  // stopped by an error
    return false;
}
}  // namespace

Lookups::Lookups(const platform::Database& db) : m_db(db) {}

platform::Statement& Lookups::statement(std::optional<platform::Statement>& q, const char* sql) {
    // Prepared on the first call for that slot; every later call reuses the same statement.
    if (!q) q.emplace(m_db, QString::fromLatin1(sql));
    return *q;
}

std::optional<qint32> Lookups::articleOfEan(const QString& ean, QString* error) {
    platform::Statement& q =
        statement(m_ean, "SELECT [codare] FROM codean WHERE [eanare] = ? ORDER BY rowid LIMIT 1");
    if (!lookUp(q, ean, error)) return std::nullopt;
    // The code is read before reset, because the reset leaves the row.
    const qint32 code = qint32(dbcolumn::whole(q, 0));
    q.reset();
    return code;
}

std::optional<SupplierArticle> Lookups::supplier(qint32 codart, QString* error) {
    platform::Statement& q = statement(m_code, kSupplierByCode);
    if (!lookUp(q, codart, error)) return std::nullopt;
    const SupplierArticle a = supplierFrom(q);
    q.reset();
    return a;
}

std::optional<SupplierArticle> Lookups::supplierByCode(const QString& codafo, QString* error) {
    platform::Statement& q = statement(m_codafo, kSupplierByCodafo);
    if (!lookUp(q, codafo, error)) return std::nullopt;
    const SupplierArticle a = supplierFrom(q);
    q.reset();
    return a;
}

std::optional<SupplierArticle> supplierArticle(const platform::Database& db, qint32 codart,
                                               QString* error) {
    // A temporary Lookups, so the statement is prepared for this one call and dropped after it.
    return Lookups(db).supplier(codart, error);
}

std::optional<SupplierArticle> supplierArticleByCode(const platform::Database& db,
                                                     const QString& codafo, QString* error) {
    return Lookups(db).supplierByCode(codafo, error);
}

}  // namespace promotions
