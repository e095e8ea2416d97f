#include "downloads/wholesalerload.h"

#include <QFile>
#include <QSet>

#include "downloads/wholesalerfiles.h"
#include "platform/reasons.h"

namespace downloads {
namespace {

using wholesaler::DatedFile;
using wholesaler::EanLine;
using wholesaler::PriceLine;

bool prepared(const platform::Statement& s, QString* error) {
    if (s.ok()) return true;
    if (error) *error = s.error();
    return false;
}

// A pass's bar: 20000 / lines per line read, back to 0 once past 20000.
class Bar {
public:
    Bar(const LoadObserver& observer, int lines)
        : m_observer(observer),
          m_step(lines > 0 ? num::Currency::fromDouble(double(kProgressTop) / lines)
                           : num::Currency()) {
        show();
    }
    void advance() {
        m_position += m_step;
        if (m_position > num::Currency::fromRaw(qint64(kProgressTop) * 10000)) m_position = {};
        show();
    }

private:
    void show() const {
        if (m_observer.progress) m_observer.progress(int(m_position.raw() / 10000));
    }
    const LoadObserver& m_observer;
    num::Currency m_step;
    num::Currency m_position;
};

// The EAN pass: an EAN `codean` lacks is added under the line's code (not checked against
// `articolo`).
bool addEans(const platform::Database& db, const DatedFile<EanLine>& file,
             const LoadObserver& observer, QString* error) {
    platform::Statement find(db, "SELECT 1 FROM codean WHERE eanare = ? LIMIT 1");
    platform::Statement add(db, "INSERT INTO codean (eanare, statoe, codare) VALUES (?, '', ?)");
    if (!prepared(find, error) || !prepared(add, error)) return false;
    Bar bar(observer, file.lines);
    for (const EanLine& l : file.records) {
        find.bind(1, l.ean);
        const bool known = find.next();
        find.reset();
        if (!known && !find.error().isEmpty()) {
            if (error) *error = find.error();
            return false;
        }
        if (!known) {
            add.bind(1, l.ean);
            add.bind(2, l.codart);
            if (!add.exec(error)) return false;
        }
        bar.advance();
    }
    return true;
}

// The price pass: the articles it names get their prices; a code without an article changes
// nothing. Returns each listed article's last price through `prices`.
bool setPrices(const platform::Database& db, const DatedFile<PriceLine>& file,
               const LoadObserver& observer, QHash<qint32, num::Currency>* prices, QString* error) {
    platform::Statement update(
        db, "UPDATE articolo SET przart = ?, przpub = ?, przoff = 0, tipoff = ? WHERE codart = ?");
    if (!prepared(update, error)) return false;
    Bar bar(observer, file.lines);
    for (const PriceLine& l : file.records) {
        update.bind(1, l.przart.toDouble());
        update.bind(2, l.przpub);
        update.bind(3, l.przart == num::Currency() ? QStringLiteral("") : QStringLiteral("L"));
        update.bind(4, l.codart);
        if (!update.exec(error)) return false;
        prices->insert(l.codart, l.przart);
        bar.advance();
    }
    return true;
}

// One row of `variazioni` per article of the article file whose price differs from the one it
// had before the run: a new article with przvec 0 and perc 100, a re-priced one with its old
// price and the percentage of the centre's load (none from an old price of 0).
bool recordChanges(const platform::Database& db, const ArticleFile& articles,
                   const QHash<qint32, num::Currency>& before,
                   const QHash<qint32, num::Currency>& after, QString* error) {
    platform::Statement add(
        db,
        "INSERT INTO variazioni (codart, stato, colli, desart, umart, imbart, ivart, przart, "
        "przvec, perc, ea1art, fl3art, desgru, dessot, desfor, tipges, tipart) "
        "SELECT codart, '', NULL, desart, umart, imbart, ivart, przart, ?, ?, ea1art, fl3art, "
        "desgru, dessot, desfor, tipges, tipart FROM articolo WHERE codart = ?");
    if (!prepared(add, error)) return false;
    QSet<qint32> done;
    for (const ArticleRecord& r : articles.records) {
        if (done.contains(r.codart)) continue;
        done.insert(r.codart);
        const num::Currency price = after.value(r.codart);  // 0 when the price file skips it
        const auto old = before.find(r.codart);
        std::optional<double> perc;
        if (old == before.end()) {
            perc = 100.0;
        } else {
            if (*old == price) continue;
            if (*old != num::Currency()) perc = changePercent(*old, price);
        }
        add.bind(1, old == before.end() ? 0.0 : old->toDouble());
        if (perc)
            add.bind(2, *perc);
        else
            add.bindNull(2);
        add.bind(3, r.codart);
        if (!add.exec(error)) return false;
    }
    return true;
}

bool readAll(const QString& path, QByteArray* content, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = path + ": " + platform::reason::file(f);
        return false;
    }
    *content = f.readAll();
    if (f.error() == QFileDevice::NoError) return true;
    *error = path + ": " + platform::reason::file(f);
    return false;
}

}  // namespace

WholesalerOutcome loadWholesalerFiles(const platform::Database& db, const WholesalerFiles& files,
                                      const QString& listino, const LoadObserver& observer) {
    auto tell = [&](const QString& text) {
        if (observer.status) observer.status(text);
    };
    auto fail = [&](const QString& reason) {
        tell(status::rolledBack + reason);
        return WholesalerOutcome{WholesalerResult::Failed, reason, {}};
    };

    // All three files of the day, or no table changes.
    WholesalerOutcome missing{WholesalerResult::Missing, {}, {}};
    for (const QString& path : {files.articles, files.eans, files.prices})
        if (!QFile::exists(path)) missing.missing << path;
    if (!missing.missing.isEmpty()) {
        tell(status::failed);
        return missing;
    }

    tell(status::checking);
    QByteArray a, t, x;
    QString error;
    if (!readAll(files.articles, &a, &error) || !readAll(files.eans, &t, &error) ||
        !readAll(files.prices, &x, &error))
        return fail(error);
    if (observer.counting) observer.counting();
    if (observer.progress) observer.progress(0);
    const ArticleFile articles = readArticleFile(a, wholesalerLayout());
    // a file with no article code would empty the article master: refused like an empty one
    if (articles.records.isEmpty()) {
        tell(status::failed);
        return {WholesalerResult::Empty, {}, {}};
    }
    const DatedFile<EanLine> eans = wholesaler::readEanFile(t);
    const DatedFile<PriceLine> prices = wholesaler::readPriceFile(x);

    platform::Transaction tr(db);
    if (!tr.started())
        return fail(tr.notStarted(QStringLiteral("impossibile aprire una transazione")));
    ArticleLoad load(db, observer);
    load.setRecordChanges(false);
    if (!load.apply(articles, listino, &error)) return fail(error);

    tell(status::otherEans);
    if (!addEans(db, eans, observer, &error)) return fail(error);
    tell(status::otherEans);
    QHash<qint32, num::Currency> after;
    if (!setPrices(db, prices, observer, &after, &error)) return fail(error);
    if (!recordChanges(db, articles, load.pricesBefore(), after, &error)) return fail(error);
    if (!tr.commit(&error)) return fail(error);

    if (QFile::exists(files.articles)) QFile::remove(files.articles);
    return {WholesalerResult::Loaded, {}, {}};
}

}  // namespace downloads
