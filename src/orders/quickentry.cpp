/*
 * Turns the text typed in a code box into an article and builds the order line that quick entry
 * writes for it. readTypedCode sorts the text into an article code or a 13-character EAN.
 * lookUpTyped then turns an EAN into an article code through pricelist::articleOfEan and reads the
 * article by code with findArticle, whose row articleFrom copies field by field. quickEntryLine
 * picks the unit and the line's EAN and passes the article's values to makeLine.
 */
#include "orders/quickentry.h"

#include "articles/pricelist.h"
#include "common/eancode.h"
#include "common/numbers.h"

namespace orders {

Article articleFrom(const QSqlRecord& r) {
    Article a;
    a.codart = r.value("codart").toInt();
    a.desart = r.value("desart").toString();
    a.umart = r.value("umart").toString();
    a.imbart = r.value("imbart").toDouble();
    a.przart = r.value("przart").toDouble();
    a.ivart = r.value("ivart").toDouble();
    a.ea1art = r.value("ea1art").toString();
    a.desgru = r.value("desgru").toString();
    return a;
}

std::optional<Article> findArticle(const platform::Database& db, qint32 codart, QString* error) {
    // kArticleFields keeps the selected names equal to those articleFrom reads; ORDER BY rowid
    // LIMIT 1 takes the earliest row when a code is stored more than once.
    const std::optional<QSqlRecord> r =
        db.first(QStringLiteral("SELECT %1 FROM articolo WHERE [codart] = ? ORDER BY rowid LIMIT 1")
                     .arg(kArticleFields),
                 {codart}, error);
    if (!r) return std::nullopt;
    return articleFrom(*r);
}

TypedCode readTypedCode(const QString& text) {
    TypedCode t;
    // Examples: "1234" stays an article code; "12345678" becomes the EAN "0000012345678"; a
    // 15-character text is cut to its first 13 characters. A short text whose number toInt32
    // cannot give yields code 0.
    if (text.size() < 8) {
        t.codart = num::toInt32(num::typedVal(text)).value_or(0);
        return t;
    }
    t.isEan = true;
    if (text.size() == 8) {
        bool digits = true;
        for (QChar c : text) digits = digits && c >= '0' && c <= '9';
        // An 8-character text with any non-digit leaves ean empty, which lookUpTyped reports as
        // EanNotFound without querying.
        if (digits) t.ean = QString(5, '0') + text;
        return t;
    }
    t.ean = text.left(13).leftJustified(13, ' ');
    return t;
}

LookupResult lookUpTyped(const platform::Database& db, const QString& text) {
    const TypedCode t = readTypedCode(text);
    qint32 code = t.codart;
    QString error;
    if (t.isEan) {
        const std::optional<qint32> found =
            t.ean.isEmpty() ? std::nullopt : pricelist::articleOfEan(db, t.ean, &error);
        // The error text, not the empty optional, separates a failed read (Unreadable) from an EAN
        // that simply is not in the price list.
        if (!error.isEmpty()) return {Lookup::Unreadable, {}, error};
        if (!found) return {Lookup::EanNotFound, {}, {}};
        code = *found;
    }
    const std::optional<Article> a = findArticle(db, code, &error);
    if (!error.isEmpty()) return {Lookup::Unreadable, {}, error};
    if (!a) return {Lookup::ArticleNotFound, {}, {}};
    return {Lookup::Found, *a, {}};
}

QString lineEan(const platform::Database& db, const Article& a) {
    if (!eancode::isNoEan(a.ea1art)) return a.ea1art;
    const QVariant first = db.scalar(
        "SELECT [eanare] FROM codean WHERE [codare] = ? ORDER BY rowid LIMIT 1", {a.codart});
    // The QVariant is invalid when codean has no row for the article; kNoEan then marks the line
    // as carrying no EAN.
    return first.isValid() ? first.toString() : QString::fromLatin1(kNoEan);
}

Line quickEntryLine(const platform::Database& db, const Article& a, const QString& unit,
                    qint32 packs, const QString& note) {
    // A line written without a lookup has no unit typed: the article's own unit keeps its amount
    // right.
    const QString um = unit.isEmpty() ? a.umart : unit;
    Line l = makeLine(Writer::QuickEntry, a.codart, lineEan(db, a), a.desart, um, a.imbart,
                      a.przart, a.ivart, packs);
    l.note = note.left(255);
    return l;
}

}  // namespace orders
