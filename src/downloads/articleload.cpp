#include "downloads/articleload.h"

#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace downloads {
namespace {

const QString kSubgroup = QString(20, ' ');
const QString kSupplier = QString(35, ' ');

bool run(QSqlQuery& q, const platform::Database& db, const QString& table, QString* error) {
    if (q.exec()) return true;
    if (error) *error = db.errorText(table, q.lastError().text());
    return false;
}

bool prepared(QSqlQuery& q, const platform::Database& db, const QString& table, const QString& sql,
              QString* error) {
    if (q.prepare(sql)) return true;
    if (error) *error = db.errorText(table, q.lastError().text());
    return false;
}

// A price as the tables keep it.
QVariant money(num::Currency c) { return c.toDouble(); }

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

void ArticleLoad::show(const QString& text) const {
    if (m_observer.status) m_observer.status(text);
}

void ArticleLoad::advance(num::Currency& position, num::Currency step) const {
    position += step;
    if (position > num::Currency::fromRaw(qint64(kProgressTop) * 10000)) position = {};
    if (m_observer.progress) m_observer.progress(int(position.raw() / 10000));
}

bool ArticleLoad::apply(const ArticleFile& file, const QString& listino, QString* error) {
    if (!prepare(error) || !writeRecords(file, error)) return false;
    if (!m_db.exec("UPDATE listini SET note = ?, datafine = ? WHERE codlis = ?",
                   {file.note, file.datafine, listino}, error))
        return false;
    return cleanUp(file.lines, error);
}

bool ArticleLoad::prepare(QString* error) {
    if (!m_db.exec("UPDATE articolo SET fl3art = 'DD'", {}, error)) return false;
    m_before.clear();
    QSqlQuery q(m_db.handle());
    q.setForwardOnly(true);
    if (!prepared(q, m_db, "articolo", "SELECT codart, przart FROM articolo", error) ||
        !run(q, m_db, "articolo", error))
        return false;
    while (q.next())
        m_before.insert(q.value(0).toInt(), num::Currency::fromDouble(q.value(1).toDouble()));
    return m_db.exec("DELETE FROM variazioni", {}, error) &&
           m_db.exec("DELETE FROM codean", {}, error);
}

bool ArticleLoad::writeRecords(const ArticleFile& file, QString* error) {
    show(status::updatingArticles);
    show(status::updatingList);

    QSqlQuery addEan(m_db.handle());
    QSqlQuery addArticle(m_db.handle());
    QSqlQuery rewrite(m_db.handle());
    if (!prepared(addEan, m_db, "codean",
                  "INSERT INTO codean (eanare, codare, statoe) VALUES (?, ?, '')", error) ||
        !prepared(
            addArticle, m_db, "articolo",
            "INSERT INTO articolo (codart, stato, colli, desart, umart, imbart, ivart, przart, "
            "ea1art, fl3art, desgru, dessot, desfor, tipges, tipart, marchio, codrep, przpub) "
            "VALUES (?, '', NULL, ?, 'CT', ?, ?, ?, ?, 'Si', ?, ?, ?, 'M', 'S', '', 0, 0)",
            error) ||
        !prepared(
            rewrite, m_db, "articolo",
            "UPDATE articolo SET colli = NULL, desart = ?, umart = 'CT', imbart = ?, ivart = ?, "
            "przart = ?, ea1art = ?, fl3art = 'Si', desgru = ?, dessot = ?, desfor = ?, "
            "tipges = 'M', tipart = 'S', stato = '', marchio = '', codrep = 0, przpub = 0 "
            "WHERE codart = ?",
            error))
        return false;

    const num::Currency step = num::Currency::fromDouble(double(kProgressTop) / file.lines);
    num::Currency position;
    QSet<QString> eans;  // EANs written by this load; an EAN stays with its first code
    QHash<qint32, Written> written;
    QVector<Change> changes;
    eans.reserve(file.records.size());
    written.reserve(file.records.size());

    for (const ArticleRecord& r : file.records) {
        advance(position, step);

        // the EAN index compares without regard to case
        if (!eans.contains(r.ean.toUpper())) {
            eans.insert(r.ean.toUpper());
            addEan.bindValue(0, r.ean);
            addEan.bindValue(1, r.codart);
            if (!run(addEan, m_db, "codean", error)) return false;
        }

        auto seen = written.find(r.codart);
        const auto before = m_before.constFind(r.codart);
        const bool isNew = seen == written.end() && before == m_before.constEnd();
        if (isNew) {
            changes.push_back({&r, {}, true});
            written.insert(r.codart, {r.przart, int(changes.size() - 1)});
            addArticle.bindValue(0, r.codart);
            addArticle.bindValue(1, r.desart);
            addArticle.bindValue(2, r.imbart);
            addArticle.bindValue(3, r.ivart);
            addArticle.bindValue(4, money(r.przart));
            addArticle.bindValue(5, r.ean);
            addArticle.bindValue(6, r.desgru);
            addArticle.bindValue(7, kSubgroup);
            addArticle.bindValue(8, kSupplier);
            if (!run(addArticle, m_db, "articolo", error)) return false;
            continue;
        }

        if (seen == written.end()) seen = written.insert(r.codart, {*before, -1});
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
        rewrite.bindValue(0, r.desart);
        rewrite.bindValue(1, r.imbart);
        rewrite.bindValue(2, r.ivart);
        rewrite.bindValue(3, money(r.przart));
        rewrite.bindValue(4, r.ean);
        rewrite.bindValue(5, r.desgru);
        rewrite.bindValue(6, kSubgroup);
        rewrite.bindValue(7, kSupplier);
        rewrite.bindValue(8, r.codart);
        if (!run(rewrite, m_db, "articolo", error)) return false;
    }

    QSqlQuery addChange(m_db.handle());
    if (!prepared(
            addChange, m_db, "variazioni",
            "INSERT INTO variazioni (codart, stato, colli, desart, umart, imbart, ivart, przart, "
            "przvec, perc, ea1art, fl3art, desgru, dessot, desfor, tipges, tipart) "
            "VALUES (?, '', NULL, ?, 'CT', ?, ?, ?, ?, ?, ?, 'Si', ?, ?, ?, 'M', 'S')",
            error))
        return false;
    for (const Change& c : changes) {
        const ArticleRecord& r = *c.record;
        QVariant perc;  // not written for an old price of 0
        if (c.isNew)
            perc = 100.0;
        else if (c.before != num::Currency())
            perc = changePercent(c.before, r.przart);
        addChange.bindValue(0, r.codart);
        addChange.bindValue(1, r.desart);
        addChange.bindValue(2, r.imbart);
        addChange.bindValue(3, r.ivart);
        addChange.bindValue(4, money(r.przart));
        addChange.bindValue(5, money(c.before));
        addChange.bindValue(6, perc);
        addChange.bindValue(7, r.ean);
        addChange.bindValue(8, r.desgru);
        addChange.bindValue(9, kSubgroup);
        addChange.bindValue(10, kSupplier);
        if (!run(addChange, m_db, "variazioni", error)) return false;
    }
    return true;
}

bool ArticleLoad::cleanUp(int lines, QString* error) {
    show(status::cleaning);
    if (m_observer.progress) m_observer.progress(0);
    const auto counts = m_db.first("SELECT count(*), total(tipges = 'M') FROM articolo", {}, error);
    if (!counts) return false;
    const int rows = counts->value(0).toInt();
    if (rows > 0) {
        // the bar ends where a walk over every row would leave it
        const num::Currency step =
            num::Currency::fromDouble(double(kProgressTop) / (lines + counts->value(1).toInt()));
        num::Currency position;
        for (int i = 0; i < rows; ++i) {
            position += step;
            if (position > num::Currency::fromRaw(qint64(kProgressTop) * 10000)) position = {};
        }
        if (m_observer.progress) m_observer.progress(int(position.raw() / 10000));
        if (!m_db.exec("DELETE FROM codean WHERE codare IN "
                       "(SELECT codart FROM articolo WHERE fl3art = 'DD')",
                       {}, error) ||
            !m_db.exec("DELETE FROM articolo WHERE fl3art = 'DD'", {}, error))
            return false;
        show(status::cleaned);
    }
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
    if (!f.open(QIODevice::ReadOnly)) return fail(nativePath + ": " + f.errorString());
    const QByteArray content = f.readAll();
    if (f.error() != QFileDevice::NoError) return fail(nativePath + ": " + f.errorString());
    f.close();
    if (observer.counting) observer.counting();
    if (observer.progress) observer.progress(0);
    const ArticleFile file = readArticleFile(content, layout);
    // a file with no article code would empty the article master: refused like an empty one
    if (file.records.isEmpty()) {
        tell(status::failed);
        return {LoadResult::Empty, {}};
    }

    QString error;
    platform::Transaction tr(db);
    if (!tr.started())
        return fail(db.errorText({}, QStringLiteral("impossibile aprire una transazione")));
    ArticleLoad load(db, observer);
    if (!load.apply(file, listino, &error)) return fail(error);
    if (!tr.commit(&error)) return fail(error);

    if (QFile::exists(nativePath)) QFile::remove(nativePath);
    tell(status::done);
    return {LoadResult::Loaded, {}};
}

}  // namespace downloads
