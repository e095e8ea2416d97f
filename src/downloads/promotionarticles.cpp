/*
 * Reads the fixed-column promotion article file into records, then adds the unknown ones to the
 * article master in a single transaction. readPromotionArticles cuts each line by 1-based column
 * ranges, decoded as cp1252. loadPromotionArticles walks the records in order: it skips lines
 * without an EAN, counts the ones it cannot store, and inserts a codean row and, when the article
 * code is new, an articolo row. A database error returns at once without committing.
 */
#include "downloads/promotionarticles.h"

#include "common/cp1252.h"
#include "common/eancode.h"
#include "common/numbers.h"
#include "common/records.h"

namespace downloads {
namespace {

// The range is 1-based and inclusive: columns(line, 6, 10) takes mid(5, 5), bytes 6 to 10. A line
// shorter than `from` gives an empty string.
QString columns(const QByteArray& line, int from, int to) {
    return cp1252::decode(line.mid(from - 1, to - from + 1));
}

// A value that does not fit a qint32 becomes 0.
qint32 whole(double v) { return num::toInt32(v).value_or(0); }

}  // namespace

QString promotionArticleFile(const QString& drive) {
    return drive + QStringLiteral("\\omba\\promolirta.txt");
}

bool PromotionArticle::hasEan() const { return !eancode::isNoEan(ean); }

QList<PromotionArticle> readPromotionArticles(const QByteArray& content) {
    QList<PromotionArticle> out;
    for (const QByteArray& line : records::splitLines(content)) {
        PromotionArticle a;
        a.anno = whole(num::val(columns(line, 1, 4)));
        a.numero = whole(num::val(columns(line, 6, 10)));
        const QString code = columns(line, 21, 26);
        // codart stays empty when the six columns are not a number, which makes loadable() false
        // for the line.
        if (num::isNumeric(code)) a.codart = num::toInt32(code);
        // Padding keeps a short or blank EAN at 13 characters, the width that is looked up and
        // stored in codean.
        a.ean = columns(line, 28, 40).leftJustified(13, ' ');
        a.desart = columns(line, 42, 71);
        a.imbart = columns(line, 73, 76);
        a.umart = columns(line, 78, 79);
        a.iva = columns(line, 81, 82).leftJustified(2, ' ');
        const QString price = columns(line, 99, 107);
        // A decimal comma is read as a dot, then divided by 1000: "001234500" gives 1234500 / 1000
        // = 1234.5.
        if (num::isNumeric(price)) a.price = num::val(QString(price).replace(',', '.')) / 1000;
        a.caption1 = columns(line, 111, 118);
        a.caption2 = columns(line, 122, 129);
        // The raw bytes from offset 199 (column 200) are compared undecoded, so a line shorter
        // than 213 bytes is never a rifatturazione.
        a.rifatturazione = line.mid(199, 14) == "Rifatturazione";
        out << a;
    }
    return out;
}

PromotionLoad loadPromotionArticles(const platform::Database& db,
                                    const QList<PromotionArticle>& lines) {
    PromotionLoad r;
    platform::Transaction t(db);
    // When the transaction cannot start, no row is added and ok stays false.
    if (!t.started()) {
        r.error = t.notStarted(QStringLiteral("impossibile aprire una transazione"));
        return r;
    }
    for (const PromotionArticle& a : lines) {
        if (!a.hasEan()) continue;
        if (!a.loadable()) {
            ++r.unreadable;
            continue;
        }
        // first is false both for no row and for a failed query, so the error is checked next. A
        // known EAN is left as is, and its article is not looked at.
        if (db.first(QStringLiteral("SELECT 1 FROM codean WHERE eanare = ?"), {a.ean}, &r.error))
            continue;
        if (!r.error.isEmpty()) return r;
        if (!db.exec(QStringLiteral("INSERT INTO codean (eanare, statoe, codare) VALUES (?, ?, ?)"),
                     {a.ean, QStringLiteral("PROM"), *a.codart}, &r.error))
            return r;
        // The EAN counts as added even when its article code is already in articolo.
        ++r.eans;
        if (db.first(QStringLiteral("SELECT 1 FROM articolo WHERE codart = ?"), {*a.codart},
                     &r.error))
            continue;
        if (!r.error.isEmpty()) return r;
        // The new article is filed under "PROMOZIONI". The price is rounded through Currency, the
        // VAT is taken as a whole number, and tipges is "D" for rifatturazione lines and "M"
        // otherwise.
        if (!db.exec(
                QStringLiteral(
                    "INSERT INTO articolo (codart, stato, Colli, desart, umart, imbart, ivart, "
                    "przart, ea1art, fl3art, desgru, dessot, desfor, tipges, tipart) "
                    "VALUES (?, 'PROM', NULL, ?, ?, ?, ?, ?, ?, 'Si', 'PROMOZIONI', "
                    "'ARTICOLI IN PROMOZ.', '..', ?, 'S')"),
                {*a.codart, a.desart, a.umart, num::val(a.imbart), whole(num::val(a.iva)),
                 num::Currency::fromDouble(*a.price).toDouble(), a.ean,
                 a.rifatturazione ? QStringLiteral("D") : QStringLiteral("M")},
                &r.error))
            return r;
        ++r.articles;
    }
    // ok is true only when the commit succeeds; the counters keep their values either way.
    r.ok = t.commit(&r.error);
    return r;
}

}  // namespace downloads
