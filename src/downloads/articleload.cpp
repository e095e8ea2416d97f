#include "downloads/articleload.h"

#include <QFile>
#include <QSet>
#include <cmath>
#include <optional>

#include "common/eancode.h"
#include "common/schema.h"
#include "platform/reasons.h"

namespace downloads {
namespace {

const QString kSubgroup = QString(20, ' ');
const QString kSupplier = QString(35, ' ');

bool prepared(const platform::Statement& s, QString* error) {
    if (s.ok()) return true;
    if (error) *error = s.error();
    return false;
}

// A price as the tables keep it.
double money(num::Currency c) { return c.toDouble(); }

// A price read back from a table: a whole number of ten-thousandths stored as REAL needs no
// decimal rounding; anything else goes through the currency's own.
num::Currency priceOf(double stored) {
    const double scaled = stored * 10000;
    const double nearest = std::nearbyint(scaled);
    if (std::fabs(nearest) < 1e12 && std::fabs(scaled - nearest) < 1e-6)
        return num::Currency::fromRaw(qint64(nearest));
    return num::Currency::fromDouble(stored);
}

// Binds the fields a record gives an article row, from position `first` on: desart, imbart,
// ivart, przart, ea1art, desgru, dessot, desfor.
void bindArticle(platform::Statement& s, int first, const ArticleRecord& r) {
    s.bind(first, r.desart);
    s.bind(first + 1, r.imbart);
    s.bind(first + 2, r.ivart);
    s.bind(first + 3, money(r.przart));
    s.bind(first + 4, r.ean);
    s.bind(first + 5, r.desgru);
    s.bind(first + 6, kSubgroup);
    s.bind(first + 7, kSupplier);
}

// The page cache of the connection, large enough for a whole list while a load runs.
class BigCache {
public:
    explicit BigCache(const platform::Database& db) : m_db(db) {
        m_before = db.scalar("PRAGMA cache_size");
        db.exec("PRAGMA cache_size = -131072");  // KiB
    }
    ~BigCache() {
        if (m_before.isValid())
            m_db.exec(QString("PRAGMA cache_size = %1").arg(m_before.toLongLong()));
    }

private:
    platform::Database m_db;
    QVariant m_before;
};

// An article of the file whose price the load changed: one row of `variazioni`.
struct Change {
    const ArticleRecord* record = nullptr;  // the last record that changed the price
    num::Currency before;                   // the price before the load (0 for a new article)
    bool isNew = false;
};

// What the load has done with an article code so far.
struct Written {
    num::Currency price;  // the price the row holds now
    int change = -1;      // its entry among the changes, -1 when none
};

}  // namespace

double changePercent(num::Currency before, num::Currency after) {
    const double change = (after.toDouble() - before.toDouble()) / before.toDouble() * 100.0;
    // the point-decimal text whatever the locale: 12.3 stays 12.3, not 12
    const QString text = QString::number(num::roundHalfEven(change, 4), 'g', 15).left(6);
    return num::val(text);
}

ArticleLoad::ArticleLoad(const platform::Database& db, LoadObserver observer)
    : m_db(db), m_observer(std::move(observer)) {}

QHash<qint32, num::Currency> ArticleLoad::pricesBefore() const {
    QHash<qint32, num::Currency> prices;
    prices.reserve(m_before.size());
    for (auto it = m_before.begin(); it != m_before.end(); ++it) prices.insert(it.key(), it->price);
    return prices;
}

void ArticleLoad::show(const QString& text) const {
    if (m_observer.status) m_observer.status(text);
}

void ArticleLoad::advance(num::Currency& position, num::Currency step) const {
    position += step;
    if (position > num::Currency::fromRaw(qint64(kProgressTop) * 10000)) position = {};
    if (m_observer.progress) m_observer.progress(int(position.raw() / 10000));
}

bool ArticleLoad::apply(const ArticleFile& file, const QString& listino, QString* error) {
    const BigCache cache(m_db);
    // The indexes of the rewritten tables are built again once, after the rows are in; only
    // the article key stays, as new articles are checked against it.
    QList<std::pair<QString, const schema::Index*>> rebuilt;
    for (const char* table : {"codean", "variazioni", "articolo"})
        for (const schema::Index& index : schema::mainTable(table)->indexes)
            if (!(index.primary && QLatin1String(table) == QLatin1String("articolo")))
                rebuilt.push_back({QString::fromLatin1(table), &index});
    for (const auto& [table, index] : rebuilt)
        if (!m_db.exec(
                QString("DROP INDEX IF EXISTS [%1]").arg(schema::indexSqlName(table, index->name)),
                {}, error))
            return false;
    // codean is emptied and written anew: its trigram indexes are filled once from the rows
    // written, not row by row through their triggers
    const QString eans = QStringLiteral("codean");
    QStringList refilled;
    for (const QString& column : schema::mainTable(eans)->searched)
        if (schema::hasSearchIndex(m_db, eans, column)) refilled << column;
    for (const QString& column : std::as_const(refilled))
        if (!schema::execAll(m_db, schema::dropSearchTriggersSql(eans, column), error))
            return false;
    if (!prepare(error) || !writeRecords(file, error)) return false;
    for (const auto& [table, index] : rebuilt)
        if (!m_db.exec(schema::createIndexSql(table, *index), {}, error)) return false;
    for (const QString& column : std::as_const(refilled))
        if (!schema::execAll(m_db,
                             QStringList{schema::rebuildSearchIndexSql(eans, column)} +
                                 schema::searchTriggersSql(eans, column),
                             error))
            return false;
    if (!m_db.exec("UPDATE listini SET note = ?, datafine = ? WHERE codlis = ?",
                   {file.note, file.datafine, listino}, error))
        return false;
    return cleanUp(file.lines, m_added, error);
}

bool ArticleLoad::prepare(QString* error) {
    // Every article counts as dropped until a record lists it; which rows those are is kept here
    // rather than written as a mark on each row.
    m_before.clear();
    m_uncoded.clear();
    m_added = 0;
    {
        platform::Statement q(m_db, "SELECT rowid, codart, przart, tipges = 'M' FROM articolo");
        if (!prepared(q, error)) return false;
        while (q.next()) {
            if (q.isNull(1)) {
                m_uncoded << q.int64(0);
                continue;
            }
            m_before.insert(qint32(q.int64(1)),
                            {q.int64(0), priceOf(q.real(2)), q.int64(3) == 1, false});
        }
        if (!q.error().isEmpty()) {
            if (error) *error = q.error();
            return false;
        }
    }
    return m_db.exec("DELETE FROM variazioni", {}, error) &&
           m_db.exec("DELETE FROM codean", {}, error);
}

bool ArticleLoad::writeRecords(const ArticleFile& file, QString* error) {
    show(status::updatingArticles);
    show(status::updatingList);

    platform::Statement addEan(m_db,
                               "INSERT INTO codean (eanare, codare, statoe) VALUES (?, ?, '')");
    platform::Statement addArticle(
        m_db,
        "INSERT INTO articolo (codart, stato, colli, desart, umart, imbart, ivart, przart, "
        "ea1art, fl3art, desgru, dessot, desfor, tipges, tipart, marchio, codrep, przpub) "
        "VALUES (?, '', NULL, ?, 'CT', ?, ?, ?, ?, 'Si', ?, ?, ?, 'M', 'S', '', 0, 0)");
    platform::Statement rewrite(
        m_db,
        "UPDATE articolo SET colli = NULL, desart = ?, umart = 'CT', imbart = ?, ivart = ?, "
        "przart = ?, ea1art = ?, fl3art = 'Si', desgru = ?, dessot = ?, desfor = ?, "
        "tipges = 'M', tipart = 'S', stato = '', marchio = '', codrep = 0, przpub = 0 "
        "WHERE rowid = ?");
    if (!prepared(addEan, error) || !prepared(addArticle, error) || !prepared(rewrite, error))
        return false;

    // A code met twice ends with the row of its last record, so each article is written once,
    // at its last record.
    QHash<qint32, int> last;
    last.reserve(file.records.size());
    for (int i = 0; i < file.records.size(); ++i) last.insert(file.records[i].codart, i);

    const num::Currency step = num::Currency::fromDouble(double(kProgressTop) / file.lines);
    num::Currency position;
    QSet<QByteArray> eans;  // EANs written by this load; an EAN stays with its first code
    QHash<qint32, Written> written;
    QVector<Change> changes;
    eans.reserve(file.records.size());
    written.reserve(last.size());

    for (int i = 0; i < file.records.size(); ++i) {
        const ArticleRecord& r = file.records[i];
        advance(position, step);

        // one EAN as the EAN index has it
        const QByteArray eanKey = eancode::key(r.ean);
        if (!eans.contains(eanKey)) {
            eans.insert(eanKey);
            addEan.bind(1, r.ean);
            addEan.bind(2, r.codart);
            if (!addEan.exec(error)) return false;
        }

        auto seen = written.find(r.codart);
        const auto before = m_before.find(r.codart);
        if (seen == written.end()) {
            if (before == m_before.end()) {
                changes.push_back({&r, {}, true});
                seen = written.insert(r.codart, {r.przart, int(changes.size() - 1)});
            } else {
                seen = written.insert(r.codart, {before->price, -1});
            }
        }
        if (r.przart != seen->price) {
            // a code met twice keeps one change: the price before the load against the last one
            if (seen->change < 0) {
                changes.push_back({&r, seen->price, false});
                seen->change = int(changes.size() - 1);
            } else {
                changes[seen->change].record = &r;
            }
            seen->price = r.przart;
        }
        if (last.value(r.codart) != i) continue;

        if (before == m_before.end()) {
            ++m_added;
            addArticle.bind(1, r.codart);
            bindArticle(addArticle, 2, r);
            if (!addArticle.exec(error)) return false;
            continue;
        }
        before->kept = true;
        bindArticle(rewrite, 1, r);
        rewrite.bind(9, before->rowid);
        if (!rewrite.exec(error)) return false;
    }
    if (!m_recordChanges) return true;

    platform::Statement addChange(
        m_db,
        "INSERT INTO variazioni (codart, stato, colli, desart, umart, imbart, ivart, przart, "
        "przvec, perc, ea1art, fl3art, desgru, dessot, desfor, tipges, tipart) "
        "VALUES (?, '', NULL, ?, 'CT', ?, ?, ?, ?, ?, ?, 'Si', ?, ?, ?, 'M', 'S')");
    if (!prepared(addChange, error)) return false;
    for (const Change& c : changes) {
        const ArticleRecord& r = *c.record;
        std::optional<double> perc;  // not written for an old price of 0
        if (c.isNew)
            perc = 100.0;
        else if (c.before != num::Currency())
            perc = changePercent(c.before, r.przart);
        addChange.bind(1, r.codart);
        addChange.bind(2, r.desart);
        addChange.bind(3, r.imbart);
        addChange.bind(4, r.ivart);
        addChange.bind(5, money(r.przart));
        addChange.bind(6, money(c.before));
        if (perc)
            addChange.bind(7, *perc);
        else
            addChange.bindNull(7);
        addChange.bind(8, r.ean);
        addChange.bind(9, r.desgru);
        addChange.bind(10, kSubgroup);
        addChange.bind(11, kSupplier);
        if (!addChange.exec(error)) return false;
    }
    return true;
}

bool ArticleLoad::cleanUp(int lines, int added, QString* error) {
    show(status::cleaning);
    if (m_observer.progress) m_observer.progress(0);
    QVector<qint64> dropped = m_uncoded;
    int managed = added;
    for (const Row& row : std::as_const(m_before)) {
        if (row.kept || row.managed) ++managed;
        if (!row.kept) dropped << row.rowid;
    }
    const int rows = int(m_before.size()) + m_uncoded.size() + added;
    if (rows == 0) return true;

    // the bar ends where a walk over every row would leave it
    const num::Currency step = num::Currency::fromDouble(double(kProgressTop) / (lines + managed));
    num::Currency position;
    for (int i = 0; i < rows; ++i) {
        position += step;
        if (position > num::Currency::fromRaw(qint64(kProgressTop) * 10000)) position = {};
    }
    if (m_observer.progress) m_observer.progress(int(position.raw() / 10000));
    // Their EAN codes went with the emptying of `codean`: only listed codes got new ones.
    platform::Statement remove(m_db, "DELETE FROM articolo WHERE rowid = ?");
    if (!prepared(remove, error)) return false;
    for (qint64 rowid : dropped) {
        remove.bind(1, rowid);
        if (!remove.exec(error)) return false;
    }
    show(status::cleaned);
    return true;
}

LoadOutcome loadArticleFile(const platform::Database& db, const QString& nativePath,
                            const ArticleLayout& layout, const QString& listino,
                            const LoadObserver& observer) {
    auto tell = [&](const QString& text) {
        if (observer.status) observer.status(text);
    };
    auto fail = [&](const QString& reason) {
        tell(status::rolledBack + reason);
        return LoadOutcome{LoadResult::Failed, reason};
    };
    tell(status::checking);
    QFile f(nativePath);
    if (!f.open(QIODevice::ReadOnly)) return fail(nativePath + ": " + platform::reason::file(f));
    const QByteArray content = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return fail(nativePath + ": " + platform::reason::file(f));
    f.close();
    if (observer.counting) observer.counting();
    if (observer.progress) observer.progress(0);
    const ArticleFile file = readArticleFile(content, layout);
    if (!file.error.isEmpty()) return fail(nativePath + ": " + file.error);
    // a file with no article code would empty the article master: refused like an empty one
    if (file.records.isEmpty()) {
        tell(status::failed);
        return {LoadResult::Empty, {}};
    }

    QString error;
    platform::Transaction tr(db);
    if (!tr.started())
        return fail(tr.notStarted(QStringLiteral("impossibile aprire una transazione")));
    ArticleLoad load(db, observer);
    if (!load.apply(file, listino, &error)) return fail(error);
    if (!tr.commit(&error)) return fail(error);

    if (QFile::exists(nativePath)) QFile::remove(nativePath);
    tell(status::done);
    return {LoadResult::Loaded, {}};
}

}  // namespace downloads
