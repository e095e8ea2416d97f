/*
 * Turns a terminal's count file into rows of one month's `inventario` table. Each counted line's
 * EAN is sought either through `MainArticles`, which seeks `codean` joined to `articolo` one EAN
 * at a time or reads the table once, or through the sibling program's article table with
 * `findArticle`. Each line then becomes a `CountRow` built by `found()` or `notFound()`.
 * `acquireFromMain` hands each row straight to a `RowWriter` while a read batch on the main
 * database is open, and commits only after every row was added. `acquirePlanorbis` collects all
 * rows first, then appends them numbered through `appendCountRows`.
 */
#include "inventory/countacquisition.h"

#include <QFile>
#include <QSqlError>
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/context.h"
#include "common/db.h"
#include "common/dbcolumn.h"
#include "common/dbread.h"
#include "common/eancode.h"
#include "common/rowinserter.h"
#include "inventory/inventorydb.h"
#include "inventory/rowentry.h"
#include "platform/paths.h"
#include "platform/reasons.h"

namespace inventory {
namespace {

// A text already at its width is shared, not copied: the rows of one article share their texts.
QString fixed(const QString& s, int width) {
    // Longer texts are cut and shorter ones padded with spaces: a 35-character description keeps
    // its first 30, a 5-character one gains 25 spaces.
    return s.size() == width ? s : s.left(width).leftJustified(width, ' ');
}

// Invalid or NULL gives 0; a whole value within qint16 is returned as it is (22.0 gives 22). Any
// other value is rounded by `num::roundHalfEven` and narrowed to 16 bits, and it gives 0 when
// `toInt16` yields nothing.
int wholeNumber(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return 0;
    const double d = v.toDouble();
    // a whole number in range (the usual VAT rate) needs no rounding
    if (d == std::trunc(d) && d >= std::numeric_limits<qint16>::min() &&
        d <= std::numeric_limits<qint16>::max())
        return int(d);
    return num::toInt16(num::roundHalfEven(d)).value_or(0);
}

// Price, pieces and amount stay 0. The article code is 0 unless the EACQ path passes the `codean`
// code of an EAN whose article is missing.
CountRow notFound(const QString& ean, double quantity, qint32 articolo = 0) {
    CountRow r;
    r.articolo = articolo;
    r.ean = ean;
    r.quantita = quantity;
    // Static, so it is padded once and every not-found row shares the same text.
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
    r.totrig = quantity * prezzo;
    r.descrizione = fixed(descrizione, 30);
    r.unitam = fixed(unitam, 2);
    r.iva = iva;
    return r;
}

}  // namespace

std::optional<platform::Database> mainDbReadOnly(QString* error) {
    // A path of only spaces counts as unset, but a set path is used as given, untrimmed.
    const QString path =
        ctx().path_db.trimmed().isEmpty() ? QStringLiteral("c:\\omba\\dati.mdb") : ctx().path_db;
    return platform::Database::open(db::nativeFile(path), platform::Database::Mode::ReadOnly,
                                    error);
}

namespace {

// What a codean row gives, from column `first` on: its article code, then the article's columns
// (NULL when articolo has no such article).
const QString kMatchColumns =
    QStringLiteral("c.codare, a.codart, a.desart, a.umart, a.ivart, a.przart, a.ea1art ");
// `matchAt` reads the columns through the aliases `c` and `a` that this join must define.
const QString kMatchJoin = QStringLiteral("FROM ") + QLatin1String(eancode::kArticleJoin) + ' ';

// Seven columns from `first`: `first` is `codare`, and a NULL `codart` at `first + 1` means the
// join found no article, so `article` stays empty. `find` passes 0; the full reading passes 1,
// because its column 0 is `eanare`.
EanMatch matchAt(const platform::Statement& q, int first) {
    EanMatch m;
    m.codare = qint32(dbcolumn::whole(q, first));
    if (!q.isNull(first + 1)) {
        MainArticle a;
        a.codart = qint32(dbcolumn::whole(q, first + 1));
        a.desart = dbcolumn::text(q, first + 2);
        a.umart = dbcolumn::text(q, first + 3);
        a.ivart = dbcolumn::number(q, first + 4);
        a.przart = dbcolumn::number(q, first + 5);
        a.ea1art = dbcolumn::text(q, first + 6);
        m.article = std::move(a);
    }
    return m;
}

}  // namespace

// Prepared once here; `find` rebinds parameter 1 on each call. The `rowid` order with LIMIT 1
// picks the first stored row among duplicates.
MainArticles::MainArticles(const platform::Database& db)
    : m_db(db),
      m_query(db, QStringLiteral("SELECT ") + kMatchColumns + kMatchJoin +
                      QStringLiteral("WHERE c.eanare = ? ORDER BY c.rowid LIMIT 1")) {}

std::optional<EanMatch> MainArticles::find(const QString& ean, QString* error) {
    auto fail = [&]() -> std::optional<EanMatch> {
        if (error) *error = dbcolumn::failure(m_db, m_query, QStringLiteral("codean"));
        return std::nullopt;
    };
    if (!m_query.ok()) return fail();
    // A null text is bound as SQL NULL, which no `=` comparison matches, so it gives no row.
    if (ean.isNull())
        m_query.bindNull(1);
    else
        m_query.bind(1, ean);
    // No row and no error means the EAN is absent, not a failure.
    if (!m_query.next()) {
        if (!m_query.error().isEmpty()) return fail();
        return std::nullopt;
    }
    const EanMatch m = matchAt(m_query, 0);
    // Reset after a row so the next call can rebind the statement.
    m_query.reset();
    return m;
}

bool MainArticles::readsWhole(qsizetype codes) {
    // the highest row id bounds the rows without counting them
    platform::Statement last(m_db, QStringLiteral("SELECT max(rowid) FROM codean"));
    // If `max(rowid)` gives no row, EANs are sought one by one.
    if (!last.next()) return false;
    // a seek costs about as much as reading four rows in order
    return codes * 4 >= last.int64(0);
}

bool MainArticles::findAll(const QHash<QString, int>& eans,
                           const std::function<void(int, const EanMatch&)>& found, QString* error) {
    const bool whole = readsWhole(eans.size());
    // The EANs a reading finds, by their key as the column compares them: the places of one key
    // chained, each to the next (-1 ends).
    int places = 0;
    // Sized by the largest place plus 1, so `next` and `done` can be indexed by place.
    for (auto e = eans.cbegin(); e != eans.cend(); ++e) places = std::max(places, e.value() + 1);
    QHash<QByteArray, int> byKey;
    byKey.reserve(eans.size());
    QVector<int> next(places, -1);
    for (auto e = eans.cbegin(); e != eans.cend(); ++e) {
        if (whole && !e.key().isNull()) {
            const QByteArray key = eancode::key(e.key());
            const auto k = byKey.find(key);
            if (k == byKey.end()) {
                // `byKey` holds the latest place of each key, and `next` links it to the earlier
                // ones. With "abc" at place 2 and then a same-key EAN at 5, `byKey` gives 5,
                // `next[5]` is 2, and `next[2]` is -1.
                byKey.insert(key, e.value());
            } else {
                next[e.value()] = k.value();
                k.value() = e.value();
            }
            continue;
        }
        QString err;
        // Null EANs, and every EAN when the table is not read whole, go through `find` one at a
        // time.
        const std::optional<EanMatch> m = find(e.key(), &err);
        if (!err.isEmpty()) {
            if (error) *error = err;
            // Matches already reported through `found` stay reported.
            return false;
        }
        if (m) found(e.value(), *m);
    }
    // The number of distinct keys still unmatched, so the reading can stop once every key has its
    // row.
    qsizetype left = byKey.size();
    if (left == 0) return true;
    QVector<bool> done(places, false);
    platform::Statement all(m_db, QStringLiteral("SELECT c.eanare, ") + kMatchColumns + kMatchJoin +
                                      QStringLiteral("ORDER BY c.rowid"));
    QByteArray key;
    while (all.next()) {
        // a NULL or a blob never equals a text
        if (all.kind(0) != platform::Statement::Kind::Text) continue;
        // `keyInto` refills the one buffer for each row.
        eancode::keyInto(all.utf8(0), key);
        const auto s = byKey.constFind(key);
        // the first row in storing order is the one a seek gives
        if (s == byKey.constEnd() || done[s.value()]) continue;
        // Marked on the chain's head place, which is the value `byKey` returns for later rows of
        // the same key.
        done[s.value()] = true;
        const EanMatch m = matchAt(all, 1);
        // Every EAN sharing the key gets the same match.
        for (int p = s.value(); p >= 0; p = next[p]) found(p, m);
        if (--left == 0) {
            // The statement is reset before leaving mid-reading.
            all.reset();
            return true;
        }
    }
    // Keys left unmatched at the end simply get no call to `found`.
    if (all.error().isEmpty()) return true;
    if (error) *error = dbcolumn::failure(m_db, all, QStringLiteral("codean"));
    return false;
}

bool rowsFromMain(MainVariant variant, const QVector<CountLine>& lines, MainArticles& lookup,
                  const std::function<bool(const CountRow&)>& write, QString* error,
                  const std::function<void(int)>& progress) {
    // the EANs named, each once, and for each line counted the place of its EAN (-1: not counted)
    QList<QString> eans;
    QHash<QString, int> place;
    QVector<int> of(lines.size(), -1);
    for (int i = 0; i < lines.size(); ++i) {
        const CountLine& l = lines[i];
        // For METEOR and EACQ a line of quantity 0 keeps -1 in `of` and writes no row.
        if (variant != MainVariant::Telxon && l.quantity == 0) continue;
        const QString ean = variant == MainVariant::Eacq ? completeEacqCode(l.code) : l.code;
        const auto p = place.constFind(ean);
        if (p != place.constEnd()) {
            of[i] = p.value();
            continue;
        }
        // Codes A, B, A give `eans` [A, B] and `of` [0, 1, 0], so A is sought once.
        of[i] = int(eans.size());
        place.insert(ean, of[i]);
        eans << ean;
    }
    // the row of each EAN: a count file names the same EAN many times, and its rows then share
    // their texts
    struct Made {
        CountRow row;
        bool found = false;
        bool sought = false;
    };
    // Indexed like `eans`, which also gives the places in `place` that `findAll` reports back.
    QVector<Made> made(eans.size());
    const auto matched = [&](int i, const EanMatch& m) {
        // only the EACQ acquisition keeps the article code it finds
        const qint32 articolo = variant == MainVariant::Eacq ? m.codare : 0;
        if (!m.article) {
            // For EACQ, an EAN whose article is missing still keeps its `codean` article code.
            made[i] = {notFound(eans[i], 0, articolo), false, true};
            return;
        }
        const MainArticle& a = *m.article;
        made[i] = {found(eans[i], 0, articolo, a.desart, a.umart, wholeNumber(a.ivart),
                         a.przart.toDouble()),
                   true, true};
    };
    if (!lookup.findAll(place, matched, error)) return false;
    for (int i = 0; i < eans.size(); ++i)
        if (!made[i].sought) made[i] = {notFound(eans[i], 0), false, true};
    // When `eacqStep` gives nothing the step is 0, and the progress value stays 0.
    const int step = eacqStep(int(lines.size())).value_or(0);
    int running = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (of[i] < 0) continue;
        if (variant == MainVariant::Eacq && progress) progress(running += step);
        // the line's quantity into its EAN's row, as found() and notFound() set it
        Made& m = made[of[i]];
        const double quantity = lines[i].quantity;
        // The shared row is overwritten for each of its lines, so only the quantity fields change.
        // A found row with price 1.25 and quantity 4 gets pieces 4 and amount 5; a not-found row
        // keeps pieces and amount at 0.
        m.row.quantita = quantity;
        if (m.found) {
            m.row.colli = quantity;
            m.row.totrig = quantity * m.row.prezzo;
        }
        // Rows already handed to `write` stay with it; `acquireFromMain` then returns without
        // committing.
        if (!write(m.row)) return false;
    }
    return true;
}

num::Currency discountedCost(const QSqlRecord& article) {
    num::Currency cost =
        num::Currency::fromDouble(article.value(QStringLiteral("costo")).toDouble());
    // Each discount applies to the already discounted cost, so they compound. A cost of 100 with
    // `scontoa` 10 and `sconto1` 5 gives 90, then 85.5.
    for (const char* name : {"scontoa", "sconto1", "sconto2", "sconto3", "sconto4"}) {
        const QVariant d = article.value(QString::fromLatin1(name));
        if (!d.isValid() || d.isNull()) continue;
        const double c = cost.toDouble();
        cost = num::Currency::fromDouble(c - c / 100 * d.toDouble());
    }
    return cost;
}

// Rows are appended to `*rows`, which is not cleared, and an error leaves the rows made so far in
// it. Code "000123" is sought as "123", then as "0123".
bool rowsFromArticoli(const QVector<CountLine>& lines, const platform::Database& articles,
                      QVector<CountRow>* rows, QString* error) {
    for (const CountLine& l : lines) {
        const QString code = stripLeadingZeros(l.code);
        QString err;
        QString ean = code;
        std::optional<QSqlRecord> a = findArticle(articles, code, &err);
        if (!a && err.isEmpty()) {
            // The stored EAN is "0" plus the code, cut to 13 characters, while the seek uses the
            // uncut text.
            ean = (QStringLiteral("0") + code).left(13);
            a = findArticle(articles, QStringLiteral("0") + code, &err);
        }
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

namespace {

// The inserts of one append into `inventario`: one write transaction, one prepared statement.
class RowWriter {
public:
    // Constructing the writer starts the transaction. `ok()` is true only when the transaction
    // started and the insert statement is ready.
    RowWriter(const platform::Database& inv, int anno, int mese, bool numbered, QString* error)
        : m_t(inv),
          m_row(inv, QStringLiteral("inventario"),
                {"ns", "anno", "mese", "articolo", "ean", "imballo", "prezzo", "quantita", "Colli",
                 "descrizione", "iva", "unitam", "totrig"}),
          m_anno(anno),
          m_mese(mese),
          m_numbered(numbered) {
        if (!m_t.started()) {
            if (error)
                *error =
                    m_t.notStarted(QStringLiteral("transazione"), QStringLiteral("inventario"));
            return;
        }
        // An empty month gives NULL, which `toInt` turns into 0, so numbering starts at 1. A month
        // whose rows reach 7 continues with 8, 9 and so on.
        if (numbered)
            m_ns =
                inv.scalar(
                       QStringLiteral("SELECT max(ns) FROM inventario WHERE anno = ? AND mese = ?"),
                       {anno, mese}, error)
                    .toInt();
        m_ok = m_row.ok(error);
    }
    bool ok() const { return m_ok; }

    bool add(const CountRow& r, QString* error) {
        // imballo: one piece a pack
        m_row.bindRow(m_numbered ? std::optional<int>(++m_ns) : std::nullopt, m_anno, m_mese,
                      r.articolo, r.ean, 1, r.prezzo, r.quantita, r.colli, r.descrizione, r.iva,
                      r.unitam, r.totrig);
        return m_row.add(error);
    }

    bool commit(QString* error) { return m_t.commit(error); }

private:
    platform::Transaction m_t;
    dbwrite::RowInserter m_row;
    int m_anno;
    int m_mese;
    bool m_numbered;
    int m_ns = 0;
    bool m_ok = false;
};

}  // namespace

bool appendCountRows(const platform::Database& inv, int anno, int mese,
                     const QVector<CountRow>& rows, bool numbered, QString* error) {
    RowWriter w(inv, anno, mese, numbered, error);
    // Any failure returns before `commit`, so no row of this call is committed.
    if (!w.ok()) return false;
    for (const CountRow& r : rows)
        if (!w.add(r, error)) return false;
    return w.commit(error);
}

std::optional<QByteArray> readCountFile(const QString& windowsPath, QString* error) {
    QFile f(platform::paths::native(windowsPath));
    // A missing file leaves `error` untouched; only an open failure sets it, so callers can tell
    // the two cases apart.
    if (!f.exists()) return std::nullopt;
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.fileName() + QStringLiteral(": ") + platform::reason::file(f);
        return std::nullopt;
    }
    return f.readAll();
}

namespace {
// A drive of only spaces counts as unset.
QString drive() { return ctx().drive.trimmed().isEmpty() ? QStringLiteral("c:") : ctx().drive; }
}  // namespace

std::optional<QString> telxonFile(const StoreRecord& record) {
    const QString base = ctx().path_telxon_inv.trimmed().isEmpty()
                             ? drive() + QStringLiteral("\\Telxon\\Dati\\Inv")
                             : ctx().path_telxon_inv;
    return telxonCountFile(base, record);
}

// The count file of METEOR comes from the drive and the context's `w_codfat`.
MeteorFile meteorFile() { return meteorCountFile(drive(), ctx().w_codfat); }

QString eacqFile() {
    return ctx().path_eacq.trimmed().isEmpty() ? drive() + QStringLiteral("\\omba\\eacq.dat")
                                               : ctx().path_eacq;
}

QString planorbisFile() {
    return ctx().path_meteor.trimmed().isEmpty() ? drive() + QStringLiteral("\\meteor\\dati1.dat")
                                                 : ctx().path_meteor;
}

AcquireResult acquireFromMain(MainVariant variant, CountLayout layout, const QByteArray& content,
                              int anno, int mese, const std::function<void(int)>& progress) {
    AcquireResult r;
    // The order is: open the main database, open the inventory, then start the writer's
    // transaction, all before any line is read.
    const std::optional<platform::Database> main = mainDbReadOnly(&r.error);
    if (!main) return r;
    const std::optional<platform::Database> inv = db::inventory(&r.error);
    if (!inv) return r;
    // each row goes straight into the insert: the rows of a large file are never held
    RowWriter writer(*inv, anno, mese, false, &r.error);
    if (!writer.ok()) return r;
    int written = 0;
    {
        dbread::Batch reads(*main);
        MainArticles lookup(*main);
        const auto write = [&](const CountRow& row) {
            ++written;
            return writer.add(row, &r.error);
        };
        if (!rowsFromMain(variant, readCountLines(layout, content), lookup, write, &r.error,
                          progress) ||
            !reads.end(&r.error))
            return r;
    }
    if (!writer.commit(&r.error)) return r;
    r.ok = true;
    // `rows` counts the rows handed to the writer, and it is set only on success.
    r.rows = written;
    return r;
}

// Unlike `acquireFromMain`, all rows are held in memory before the numbered append, and rows of
// quantity 0 are kept.
AcquireResult acquirePlanorbis(const QByteArray& content, int anno, int mese) {
    AcquireResult r;
    const std::optional<platform::Database> articles = articlesDb(&r.error);
    if (!articles) return r;
    const std::optional<platform::Database> inv = db::inventory(&r.error);
    if (!inv) return r;
    QVector<CountRow> rows;
    if (!rowsFromArticoli(readCountLines(CountLayout::MeteorDati1, content), *articles, &rows,
                          &r.error))
        return r;
    if (!appendCountRows(*inv, anno, mese, rows, true, &r.error)) return r;
    r.ok = true;
    r.rows = int(rows.size());
    return r;
}

}  // namespace inventory
