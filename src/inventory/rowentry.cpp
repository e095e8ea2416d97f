/*
 * Completes a grid row of the inventory editor from an article, or refuses it with a message. Two
 * lookups feed one completion. completeRow searches the articoli table with findArticle and values
 * the article at netCost. completeRowFromMain searches the main database through MainArticles and
 * uses its price per piece. Both pass an ArticleValues to completeFromArticle, which checks the
 * article and the quantity before writing any computed cell. Database errors and a missing
 * quantity come back as Refusals with their second member set true.
 */
#include "inventory/rowentry.h"

#include <QSqlQuery>

#include "common/numbers.h"
#include "inventory/countacquisition.h"

namespace inventory {
namespace {

// Drops trailing spaces only, e.g. "123  " becomes "123"; leading blanks and other whitespace
// stay.
QString rtrim(const QString& s) {
    QString t = s;
    while (!t.isEmpty() && t.back() == ' ') t.chop(1);
    return t;
}

// A cell that is null or holds only whitespace counts as blank.
bool blank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

}  // namespace

// Example: cost 100 with scontoa 10 and sconto1 5 gives 100 − 10 = 90, then 90 − 4.5 = 85.5.
double netCost(const QSqlRecord& article) {
    double cost = article.value(QStringLiteral("costo")).toDouble();
    for (const char* name : {"scontoa", "sconto1", "sconto2", "sconto3", "sconto4"}) {
        const QVariant d = article.value(QString::fromLatin1(name));
        if (d.isNull()) continue;
        cost = cost - cost / 100 * d.toDouble();
    }
    return cost;
}

std::optional<QSqlRecord> findArticle(const platform::Database& articles, const QString& ean,
                                      QString* error) {
    // the range lets the index on codice narrow the rows that the blank-blind test reads
    const QString key = rtrim(ean);
    // Codes from key up to key plus U+FFFF all start with key, e.g. "123", "123  " and "1234". The
    // rtrim test then keeps "123" and "123  " and drops "1234".
    return articles.first(QStringLiteral("SELECT * FROM articoli WHERE codice >= ? AND codice < ? "
                                         "AND rtrim(codice) = ? LIMIT 1"),
                          {key, key + QChar(0xFFFF), key}, error);
}

std::optional<Refusal> completeRow(const platform::Database& articles, Row& row,
                                   const QSet<int>& changed, int anno, int mese) {
    // Sized first so the column constants index within the row, even for a short row.
    row.values.resize(ColumnCount);
    QString error;
    const std::optional<QSqlRecord> article =
        findArticle(articles, row.values[ColEan].toString(), &error);
    if (!article) {
        // An error text means the lookup failed rather than found nothing, so that refusal is set
        // true.
        if (!error.isEmpty()) return Refusal{error, true};
        return Refusal{QStringLiteral("Attenzione !!    Articolo non trovato !!")};
    }
    return completeFromArticle(
        {article->value(QStringLiteral("descrizione")),
         article->value(QStringLiteral("unità_misura")), article->value(QStringLiteral("codice")),
         article->value(QStringLiteral("Iva")), netCost(*article)},
        row, changed, anno, mese);
}

std::optional<Refusal> completeRowFromMain(const platform::Database& main, Row& row,
                                           const QSet<int>& changed, int anno, int mese) {
    row.values.resize(ColumnCount);
    QString error;
    MainArticles lookup(main);
    const std::optional<EanMatch> m = lookup.find(row.values[ColEan].toString(), &error);
    // A database error is reported before the match is looked at.
    if (!error.isEmpty()) return Refusal{error, true};
    // Both no match and a match without an article count as not found.
    if (!m || !m->article)
        return Refusal{QStringLiteral("Attenzione !!    Articolo non trovato !!")};
    const MainArticle& a = *m->article;
    return completeFromArticle({a.desart, a.umart, a.ea1art, a.ivart, a.przart.toDouble()}, row,
                               changed, anno, mese);
}

std::optional<Refusal> completeFromArticle(const ArticleValues& a, Row& row,
                                           const QSet<int>& changed, int anno, int mese) {
    QVariantList& v = row.values;
    v.resize(ColumnCount);
    // The first failing check is returned. Until all four checks pass, no cell is changed, though
    // the row has already been resized.
    if (blank(a.descrizione))
        return Refusal{QStringLiteral("Attenzione !!!   Inserire la Descrizione  nell' Articolo.")};
    if (blank(a.unita))
        return Refusal{
            QStringLiteral("Attenzione !!!   Inserire l' Unità di Misura  nell' Articolo")};
    if (blank(a.ean))
        return Refusal{QStringLiteral("Attenzione !!!    Inserire il Codice Ean nell' Articolo.")};
    const std::optional<double> quantity = cellNumber(v[ColQuantita]);
    if (!quantity) return Refusal{QStringLiteral("Attenzione !!!    Inserire la Quantità."), true};

    const std::optional<double> typedPrice = cellNumber(v[ColPrezzo]);
    // A price cell that is empty, text or 0 takes the article's price, e.g. typed 2.5 gives 2.5
    // and typed "0" gives a.price.
    const double price = typedPrice && *typedPrice != 0 ? *typedPrice : a.price;
    const double pack = 1;
    // With pack 1, pieces equal the quantity at Currency precision. The total uses those pieces
    // and is not rounded.
    const num::Currency pieces = num::Currency::fromDouble(*quantity * pack);
    const double total = pieces.toDouble() * price;

    v[ColQuantita] = *quantity;
    v[ColUnitaM] = a.unita.toString();
    v[ColImballo] = 1;
    v[ColPrezzo] = price;
    v[ColTotrig] = total;
    v[ColPezzi] = pieces.toDouble();
    v[ColAnno] = anno;
    // A typed description is only cut to 30. The article's is cut and padded to exactly 30.
    v[ColDescrizione] = changed.contains(ColDescrizione)
                            ? v[ColDescrizione].toString().left(30)
                            : a.descrizione.toString().left(30).leftJustified(30, ' ');
    // A typed EAN is kept whole; the article's is cut to 13.
    v[ColEan] = changed.contains(ColEan) ? v[ColEan].toString() : a.ean.toString().left(13);
    v[ColIva] = changed.contains(ColIva) ? wholeCell(ColIva, v[ColIva]) : a.iva;
    v[ColMese] = changed.contains(ColMese) ? wholeCell(ColMese, v[ColMese]) : QVariant(mese);
    // The row number stays empty unless it was typed.
    v[ColNs] = changed.contains(ColNs) ? wholeCell(ColNs, v[ColNs]) : QVariant();
    return std::nullopt;
}

Preview enterPreview(const QVariant& quantity, const QVariant& price) {
    // Example: quantity "3" and price "abc" give a total of 0, and pieces shows the quantity cell
    // unchanged.
    const double q = cellNumber(quantity).value_or(0);
    return {q * cellNumber(price).value_or(0), quantity};
}

}  // namespace inventory
