/*
 * Builds inventory count rows from count files and appends them to `inventario` in one
 * transaction. acquireFromMain reads the count lines, looks each EAN up in the read-only main
 * database through MainArticles, and appends rows without a sequence number. acquirePlanorbis
 * looks codes up in the articles database, prices them with the discounted cost, and appends
 * numbered rows. The count-file paths come from the context, falling back to folders on the drive
 * ("c:" when none is set).
 */
#include "inventory/acquisition.h"

#include <QFile>
#include <QSqlError>
#include <cmath>
#include <limits>

#include "common/columns.h"
#include "common/context.h"
#include "common/db.h"
#include "common/readbatch.h"
#include "inventory/inventorydb.h"
#include "inventory/rowentry.h"
#include "platform/paths.h"
#include "platform/reasons.h"

namespace inventory {
namespace {

// A text already at its width is shared, not copied: the rows of one article share their texts.
QString fixed(const QString& s, int width) {
    // "ABC" at width 5 becomes "ABC  ". Longer texts are cut to the width.
    return s.size() == width ? s : s.left(width).leftJustified(width, ' ');
}

int wholeNumber(const QVariant& v) {
    // A missing or null value gives 0.
    if (!v.isValid() || v.isNull()) return 0;
    const double d = v.toDouble();
    // a whole number in range (the usual VAT rate) needs no rounding
    if (d == std::trunc(d) && d >= std::numeric_limits<qint16>::min() &&
        d <= std::numeric_limits<qint16>::max())
        return int(d);
    // A fraction, or a value outside qint16, goes through num::roundHalfEven and num::toInt16,
    // giving 0 when that conversion yields nothing.
    return num::toInt16(num::roundHalfEven(d)).value_or(0);
}

CountRow notFound(const QString& ean, double quantity, qint32 articolo = 0) {
    // Only the code, EAN, quantity, description and unit are set. Pieces, price and amount keep
    // CountRow's defaults.
    CountRow r;
    r.articolo = articolo;
    r.ean = ean;
    r.quantita = quantity;
    // Built once and shared by every not-found row.
    static const QString description = fixed(kNotFoundDescription, 30);
    r.descrizione = description;
    r.unitam = QStringLiteral("00");
    return r;
}

// A found row: pieces are the quantity (pack 1), the amount quantity × price.
CountRow found(const QString& ean, double quantity, qint32 articolo, const QString& descrizione,
               const QString& unitam, int iva, double prezzo) {
    CountRow r;
    r.articolo = articolo;
    r.ean = ean;
    r.quantita = quantity;
    r.colli = quantity;
    r.prezzo = prezzo;
    // 3 pieces at 2.50 give an amount of 7.50.
    r.totrig = quantity * prezzo;
    r.descrizione = fixed(descrizione, 30);
    r.unitam = fixed(unitam, 2);
    r.iva = iva;
    return r;
}

}  // namespace

std::optional<platform::Database> mainDbReadOnly(QString* error) {
    // A blank path_db falls back to the default main database file.
    const QString path =
        ctx().path_db.trimmed().isEmpty() ? QStringLiteral("c:\\omba\\dati.mdb") : ctx().path_db;
    return platform::Database::open(db::nativeFile(path), platform::Database::Mode::ReadOnly,
                                    error);
}

MainArticles::MainArticles(const platform::Database& db)
    : m_db(db),
      m_query(db, QStringLiteral(
                      "SELECT c.codare, a.codart, a.desart, a.umart, a.ivart, a.przart, a.ea1art "
                      "FROM codean c LEFT JOIN articolo a ON a.codart = c.codare "
                      "WHERE c.eanare = ? ORDER BY c.rowid LIMIT 1")) {}

// The prepared query is reused for each call. No row with an empty error means the EAN is unknown.
// No result with an error set means the query failed.
std::optional<EanMatch> MainArticles::find(const QString& ean, QString* error) {
    auto fail = [&]() -> std::optional<EanMatch> {
        if (error) *error = dbcolumn::failure(m_db, m_query, QStringLiteral("codean"));
        return std::nullopt;
    };
    if (!m_query.ok()) return fail();
    if (ean.isNull())
        m_query.bindNull(1);
    else
        m_query.bind(1, ean);
    if (!m_query.next()) {
        if (!m_query.error().isEmpty()) return fail();
        return std::nullopt;
    }
    EanMatch m;
    m.codare = qint32(dbcolumn::whole(m_query, 0));
    // An article is attached only when the joined article code is not null. Otherwise only codare
    // is filled.
    if (!m_query.isNull(1)) {
        MainArticle a;
        a.codart = qint32(dbcolumn::whole(m_query, 1));
        a.desart = dbcolumn::text(m_query, 2);
        a.umart = dbcolumn::text(m_query, 3);
        a.ivart = dbcolumn::number(m_query, 4);
        a.przart = dbcolumn::number(m_query, 5);
        a.ea1art = dbcolumn::text(m_query, 6);
        m.article = a;
    }
    // The query is reset before the next call binds a new EAN.
    m_query.reset();
    return m;
}

// Only the Telxon variant keeps lines with quantity 0. Only EACQ completes the code first and
// reports progress. Each distinct EAN is looked up once. Its template row, built with quantity 0,
// is then rebuilt for every line with that line's quantity. A lookup error stops at once and
// returns false.
bool rowsFromMain(MainVariant variant, const QVector<CountLine>& lines, MainArticles& lookup,
                  QVector<CountRow>* rows, QString* error,
                  const std::function<void(int)>& progress) {
    // When eacqStep gives no value the step is 0, so the reported progress stays at 0.
    const int step = eacqStep(int(lines.size())).value_or(0);
    int running = 0;
    rows->reserve(rows->size() + lines.size());
    // the row of each EAN met: a count file names the same EAN many times, and its rows then
    // share their texts
    struct Made {
        CountRow row;
        bool found = false;
    };
    QHash<QString, Made> made;
    made.reserve(lines.size());
    for (const CountLine& l : lines) {
        if (variant != MainVariant::Telxon && l.quantity == 0) continue;
        const QString ean = variant == MainVariant::Eacq ? completeEacqCode(l.code) : l.code;
        // Progress rises before the lookup, by the same step for every line, including repeated
        // EANs.
        if (variant == MainVariant::Eacq && progress) progress(running += step);
        auto known = made.constFind(ean);
        if (known == made.constEnd()) {
            QString err;
            const std::optional<EanMatch> m = lookup.find(ean, &err);
            if (!err.isEmpty()) {
                if (error) *error = err;
                return false;
            }
            // only the EACQ acquisition keeps the article code it finds
            const qint32 articolo = m && variant == MainVariant::Eacq ? m->codare : 0;
            if (!m || !m->article) {
                // A codare found without an article still yields a not-found row, and EACQ keeps
                // that code on it.
                known = made.insert(ean, {notFound(ean, 0, articolo), false});
            } else {
                const MainArticle& a = *m->article;
                known = made.insert(ean, {found(ean, 0, articolo, a.desart, a.umart,
                                                wholeNumber(a.ivart), a.przart.toDouble()),
                                          true});
            }
        }
        const CountRow& k = known->row;
        // Three lines of one EAN with 2, 5 and 1 pieces give three rows from a single lookup.
        // Their texts are already at width, so fixed shares them.
        CountRow r = known->found ? found(k.ean, l.quantity, k.articolo, k.descrizione, k.unitam,
                                          k.iva, k.prezzo)
                                  : notFound(k.ean, l.quantity, k.articolo);
        *rows << std::move(r);
    }
    return true;
}

// Applies each non-null discount in turn to the result of the previous one. A cost of 100 with
// scontoa 10 and sconto1 5 gives 90, then 85.5. Each step is rounded through Currency.
num::Currency discountedCost(const QSqlRecord& article) {
    num::Currency cost =
        num::Currency::fromDouble(article.value(QStringLiteral("costo")).toDouble());
    for (const char* name : {"scontoa", "sconto1", "sconto2", "sconto3", "sconto4"}) {
        const QVariant d = article.value(QString::fromLatin1(name));
        if (!d.isValid() || d.isNull()) continue;
        const double c = cost.toDouble();
        cost = num::Currency::fromDouble(c - c / 100 * d.toDouble());
    }
    return cost;
}

bool rowsFromArticoli(const QVector<CountLine>& lines, const platform::Database& articles,
                      QVector<CountRow>* rows, QString* error) {
    for (const CountLine& l : lines) {
        // "000123" is tried as "123", then as "0123". The EAN kept is the form that matched, cut
        // to 13 characters.
        const QString code = stripLeadingZeros(l.code);
        QString err;
        QString ean = code;
        std::optional<QSqlRecord> a = findArticle(articles, code, &err);
        if (!a && err.isEmpty()) {
            ean = (QStringLiteral("0") + code).left(13);
            a = findArticle(articles, QStringLiteral("0") + code, &err);
        }
        // The error from either attempt ends the whole conversion with false.
        if (!err.isEmpty()) {
            if (error) *error = err;
            return false;
        }
        if (!a) {
            *rows << notFound(code, l.quantity);
            continue;
        }
        *rows << found(ean, l.quantity, 0, a->value(QStringLiteral("descrizione")).toString(),
                       a->value(QStringLiteral("unità_misura")).toString(),
                       wholeNumber(a->value(QStringLiteral("Iva"))), discountedCost(*a).toDouble());
    }
    return true;
}

// All rows go in under one transaction. A failed prepare or insert returns false before commit.
bool appendCountRows(const platform::Database& inv, int anno, int mese,
                     const QVector<CountRow>& rows, bool numbered, QString* error) {
    platform::Transaction t(inv);
    if (!t.started()) {
        if (error)
            *error = inv.errorText(QStringLiteral("inventario"), QStringLiteral("transazione"));
        return false;
    }
    // Numbered rows continue from the highest ns of that year and month. With a maximum of 7 the
    // rows get 8, 9 and so on. With no rows the null maximum reads as 0, so numbering starts at 1.
    int ns = 0;
    if (numbered)
        ns =
            inv.scalar(QStringLiteral("SELECT max(ns) FROM inventario WHERE anno = ? AND mese = ?"),
                       {anno, mese}, error)
                .toInt();
    QSqlQuery q(inv.handle());
    if (!q.prepare(QStringLiteral(
            "INSERT INTO inventario ([ns],[anno],[mese],[articolo],[ean],[imballo],[prezzo],"
            "[quantita],[Colli],[descrizione],[iva],[unitam],[totrig]) "
            "VALUES (?,?,?,?,?,1,?,?,?,?,?,?,?)"))) {
        if (error) *error = inv.failure(q.lastError(), QStringLiteral("inventario"));
        return false;
    }
    for (const CountRow& r : rows) {
        // Unnumbered rows store a null ns. The pack is always 1 in the statement itself.
        q.bindValue(0, numbered ? QVariant(++ns) : QVariant());
        q.bindValue(1, anno);
        q.bindValue(2, mese);
        q.bindValue(3, r.articolo);
        q.bindValue(4, r.ean);
        q.bindValue(5, r.prezzo);
        q.bindValue(6, r.quantita);
        q.bindValue(7, r.colli);
        q.bindValue(8, r.descrizione);
        q.bindValue(9, r.iva);
        q.bindValue(10, r.unitam);
        q.bindValue(11, r.totrig);
        if (!q.exec()) {
            if (error) *error = inv.failure(q.lastError(), QStringLiteral("inventario"));
            return false;
        }
    }
    q.finish();
    return t.commit(error);
}

std::optional<QByteArray> readCountFile(const QString& windowsPath, QString* error) {
    QFile f(platform::paths::native(windowsPath));
    // An absent file gives nothing and leaves error untouched. An unreadable one gives nothing and
    // sets it, so callers can tell the two apart.
    if (!f.exists()) return std::nullopt;
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.fileName() + QStringLiteral(": ") + platform::reason::file(f);
        return std::nullopt;
    }
    return f.readAll();
}

namespace {
// A blank drive setting falls back to "c:".
QString drive() { return ctx().drive.trimmed().isEmpty() ? QStringLiteral("c:") : ctx().drive; }
}  // namespace

std::optional<QString> telxonFile(const StoreRecord& record) {
    // A blank path_telxon_inv falls back to Telxon\Dati\Inv on the drive.
    const QString base = ctx().path_telxon_inv.trimmed().isEmpty()
                             ? drive() + QStringLiteral("\\Telxon\\Dati\\Inv")
                             : ctx().path_telxon_inv;
    return telxonCountFile(base, record);
}

MeteorFile meteorFile() { return meteorCountFile(drive(), ctx().w_codfat); }

QString eacqFile() {
    // A blank path_eacq falls back to omba\eacq.dat on the drive.
    return ctx().path_eacq.trimmed().isEmpty() ? drive() + QStringLiteral("\\omba\\eacq.dat")
                                               : ctx().path_eacq;
}

QString planorbisFile() {
    // The file is taken from path_meteor, falling back to meteor\dati1.dat on the drive.
    return ctx().path_meteor.trimmed().isEmpty() ? drive() + QStringLiteral("\\meteor\\dati1.dat")
                                                 : ctx().path_meteor;
}

AcquireResult acquireFromMain(MainVariant variant, CountLayout layout, const QByteArray& content,
                              int anno, int mese, const std::function<void(int)>& progress) {
    // Every early return leaves r.ok false, with the error set by whichever step failed.
    AcquireResult r;
    const std::optional<platform::Database> main = mainDbReadOnly(&r.error);
    if (!main) return r;
    const std::optional<platform::Database> inv = db::inventory(&r.error);
    if (!inv) return r;
    QVector<CountRow> rows;
    {
        const dbread::Batch reads(*main);
        MainArticles lookup(*main);
        if (!rowsFromMain(variant, readCountLines(layout, content), lookup, &rows, &r.error,
                          progress))
            return r;
    }
    // Rows from the main database are appended without a sequence number.
    if (!appendCountRows(*inv, anno, mese, rows, false, &r.error)) return r;
    r.ok = true;
    r.rows = int(rows.size());
    return r;
}

AcquireResult acquirePlanorbis(const QByteArray& content, int anno, int mese) {
    AcquireResult r;
    const std::optional<platform::Database> articles = articlesDb(&r.error);
    if (!articles) return r;
    const std::optional<platform::Database> inv = db::inventory(&r.error);
    if (!inv) return r;
    QVector<CountRow> rows;
    // Planorbis files are always read with the MeteorDati1 layout, and their rows are appended
    // numbered.
    if (!rowsFromArticoli(readCountLines(CountLayout::MeteorDati1, content), *articles, &rows,
                          &r.error))
        return r;
    if (!appendCountRows(*inv, anno, mese, rows, true, &r.error)) return r;
    r.ok = true;
    r.rows = int(rows.size());
    return r;
}

}  // namespace inventory
