/*
 * Builds the lines of a new order from the Telxon order file and writes the article file the
 * terminal loads. acquire resolves each record's code through a Lookup, prices its line with
 * promotionPrice and keeps the records whose article was not found. writeArticleFile makes two
 * passes, warehouse articles by code and then their EANs, into a buffer in memory. It commits that
 * buffer through QSaveFile, and a PassBar moves the bar during each pass.
 */
#include "terminals/telxon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

#include "common/dates.h"
#include "common/dbread.h"
#include "common/eancode.h"
#include "common/numbers.h"
#include "orders/orderimport.h"
#include "platform/reasons.h"
#include "terminals/layouts.h"

namespace terminals::telxon {

QString orderFileName(const QString& pathTelxonOrd, qint32 codfat) {
    // The store part is always three characters: store 5 gives "5  ", so the name is "Ord005
    // .DAT".
    const QString store = QString::number(codfat).left(3).leftJustified(3, ' ');
    return pathTelxonOrd + "00" + store + ".DAT";
}

std::optional<double> promotionPrice(const platform::Database& db, const QString& ean,
                                     const QDate& day, QString* error) {
    // the day alone decides, also for a bound stored with a time
    const QVariant v = db.scalar(
        "SELECT [przarp] FROM promozioni WHERE [eanarp] = ? AND substr([dalarp], 1, 10) <= ? "
        "AND substr([allarp], 1, 10) >= ? ORDER BY rowid LIMIT 1",
        {ean, dates::toDb(day), dates::toDb(day)}, error);
    // No matching row gives an invalid value and a stored NULL price a null one; both return
    // nothing, so the caller keeps the list price.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toDouble();
}

Acquired acquire(const platform::Database& db, const QList<QByteArray>& records, const QDate& day,
                 const std::function<void(int)>& progress) {
    namespace imp = orders::import;
    Acquired out;
    out.lines.reserve(records.size());
    dbread::Batch reads(db);
    imp::Lookup look(db);
    imp::Progress bar(records.size(), progress);
    QString promotionError;
    for (const QByteArray& raw : records) {
        const TelxonCount rec = readTelxonCount(raw);
        bar.advance();

        std::optional<orders::Article> a;
        QString lineEan = rec.code;
        bool byCode = false;
        // A code found in codean wins. Only otherwise does a zero front with a positive tail count
        // as an article code.
        if (const auto code = look.eanArticleCode(rec.code)) {
            a = look.articleByCode(*code);
        } else if (rec.front == 0 && rec.tail > 0) {
            a = look.articleByCode(rec.tail);
            byCode = true;
        }
        // Each record still gives one line: an unknown code becomes the unknown-article line, and
        // its raw record goes to the not-found report.
        if (!a) {
            out.notFound << rec.record;
            out.lines << imp::unknownLine(rec.code, rec.quantity);
            continue;
        }
        // A line found by article code carries the article's own EAN, and that EAN is also the one
        // the promotion is sought by.
        if (byCode) lineEan = a->ea1art;
        double price = a->przart;
        // Article 999999 and a line with no real EAN skip the promotion lookup and keep the list
        // price.
        if (a->codart != orders::kArticleNotFound && !eancode::isNoEan(lineEan)) {
            QString err;
            const std::optional<double> promo = promotionPrice(db, lineEan, day, &err);
            // Only the first promotion error is kept, and later records are still worked.
            if (promotionError.isEmpty()) promotionError = err;
            // A promotional price of 0 is ignored, so the line keeps the list price.
            if (promo && *promo != 0) price = *promo;
        }
        out.lines << imp::importLine(*a, lineEan, rec.quantity, price);
    }
    // a price that could not be read is no list price to order at
    if (imp::endReads(reads, look, &out.error) && !promotionError.isEmpty())
        out.error = promotionError;
    return out;
}

// ---- the article file
// -----------------------------------------------------------------------------

namespace {

// The bar of one pass: each row adds 30000 / rows (kept to four decimals); past 29500 it starts
// again from 0 before the row is added.
class PassBar {
public:
    // The step is 30000 divided by the row count. For 4 rows the step is 7500, and the bar shows
    // 7500, 15000, 22500 and 30000; a fifth call would start again at 0 and then show 7500. With
    // no rows the step is 0 and the bar stays at 0.
    explicit PassBar(qint64 rows)
        : m_step(rows > 0 ? num::roundHalfEven(30000.0 / double(rows), 4) : 0) {}
    int advance() {
        if (m_value > 29500) m_value = 0;
        m_value = int(num::roundHalfEven(m_value + m_step));
        return m_value;
    }

private:
    double m_step;
    int m_value = 0;
};

// Sets the message only when a place for it was given, and returns false so callers can return its
// result directly.
bool fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

bool writeArticleFile(const platform::Database& db, const QString& nativePath, int* articles,
                      QString* error,
                      const std::function<void(const ArticleFileProgress&)>& progress) {
    // Zeroed first, so any failed run reports 0 articles.
    if (articles) *articles = 0;
    if (!QDir().mkpath(QFileInfo(nativePath).absolutePath()))
        return fail(error, QStringLiteral("%1: impossibile creare la cartella").arg(nativePath));
    // written aside and put in place only whole: a failed run leaves the earlier file as it was
    QSaveFile file(nativePath);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, nativePath + ": " + platform::reason::file(file));

    ArticleFileProgress p;
    // Records gather in memory and reach the file only just before commit. A read failure in
    // either pass returns before that, and the uncommitted QSaveFile leaves the earlier file in
    // place.
    QByteArray out;
    auto put = [&](const QByteArray& record) { out += record + "\r\n"; };
    QString err;

    {
        PassBar bar(
            db.scalar("SELECT count(*) FROM articolo WHERE [tipges] = 'M'", {}, &err).toLongLong());
        auto q = db.query(
            "SELECT [codart], [desart], [imbart] FROM articolo WHERE [tipges] = 'M' "
            "ORDER BY [codart], rowid",
            {}, &err);
        if (!q) return fail(error, err);
        while (q->next()) {
            // Only this pass counts records, so `articles` gets the number of article lines and
            // not of EAN lines.
            ++p.count;
            put(telxonArticleRecord(telxonArticleCode(q->value(0).toLongLong()),
                                    q->value(1).toString(), q->value(2).toDouble()));
            p.bar = bar.advance();
            if (progress) progress(p);
        }
        // A query that stops with an error part-way, as db.finished reports, fails the whole file.
        if (!db.finished(*q, &err)) return fail(error, err);
    }
    {
        // The EAN pass reports articlePass false and starts its bar again from 0. Its PassBar is
        // sized by every row of codean.
        p.articlePass = false;
        p.bar = 0;
        PassBar bar(db.scalar("SELECT count(*) FROM codean", {}, &err).toLongLong());
        // every EAN row moves the bar; only those of a warehouse article give a line
        auto q = db.query(
            "SELECT e.[eanare], a.[codart], a.[desart], a.[imbart] FROM codean e "
            "LEFT JOIN articolo a ON a.[codart] = e.[codare] AND a.[tipges] = 'M' "
            "ORDER BY e.[eanare], e.rowid",
            {}, &err);
        if (!q) return fail(error, err);
        while (q->next()) {
            // Through the LEFT JOIN, an EAN whose article is absent or not a warehouse article has
            // a NULL code. It writes no record, yet the bar still moves.
            if (!q->value(1).isNull())
                put(telxonArticleRecord(q->value(0).toString(), q->value(2).toString(),
                                        q->value(3).toDouble()));
            p.bar = bar.advance();
            if (progress) progress(p);
        }
        if (!db.finished(*q, &err)) return fail(error, err);
    }
    // A short write or a failed commit returns false, and the file at the path stays as it was.
    if (file.write(out) != out.size() || !file.commit())
        return fail(error, nativePath + ": " + platform::reason::file(file));
    // Set only once the file is in place.
    if (articles) *articles = p.count;
    return true;
}

}  // namespace terminals::telxon
