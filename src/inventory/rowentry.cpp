#include "inventory/rowentry.h"

#include <QSqlQuery>

#include "common/numbers.h"

namespace inventory {
namespace {

QString rtrim(const QString& s) {
    QString t = s;
    while (!t.isEmpty() && t.back() == ' ') t.chop(1);
    return t;
}

bool blank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// A typed cell of a numeric field: its number, or NULL when it holds none.
QVariant typedNumber(const QVariant& cell) {
    const std::optional<double> n = cellNumber(cell);
    return n ? QVariant(*n) : QVariant();
}

}  // namespace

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
    return articles.first(QStringLiteral("SELECT * FROM articoli WHERE rtrim(codice) = ? LIMIT 1"),
                          {rtrim(ean)}, error);
}

std::optional<Refusal> completeRow(const platform::Database& articles, Row& row,
                                   const QSet<int>& changed, int anno, int mese) {
    QVariantList& v = row.values;
    v.resize(ColumnCount);
    QString error;
    const std::optional<QSqlRecord> article = findArticle(articles, v[ColEan].toString(), &error);
    if (!article) {
        if (!error.isEmpty()) return Refusal{error, true};
        return Refusal{QStringLiteral("Attenzione !!    Articolo non trovato !!")};
    }
    const QVariant descrizione = article->value(QStringLiteral("descrizione"));
    const QVariant unita = article->value(QStringLiteral("unità_misura"));
    const QVariant codice = article->value(QStringLiteral("codice"));
    const QVariant iva = article->value(QStringLiteral("Iva"));
    const double cost = netCost(*article);

    if (blank(descrizione))
        return Refusal{QStringLiteral("Attenzione !!!   Inserire la Descrizione  nell' Articolo.")};
    if (blank(unita))
        return Refusal{
            QStringLiteral("Attenzione !!!   Inserire l' Unità di Misura  nell' Articolo")};
    if (blank(codice))
        return Refusal{QStringLiteral("Attenzione !!!    Inserire il Codice Ean nell' Articolo.")};
    const std::optional<double> quantity = cellNumber(v[ColQuantita]);
    if (!quantity) return Refusal{QStringLiteral("Attenzione !!!    Inserire la Quantità."), true};

    const std::optional<double> typedPrice = cellNumber(v[ColPrezzo]);
    const double price = typedPrice && *typedPrice != 0 ? *typedPrice : cost;
    const double pack = 1;
    const num::Currency pieces = num::Currency::fromDouble(*quantity * pack);
    const double total = pieces.toDouble() * price;

    v[ColQuantita] = *quantity;
    v[ColUnitaM] = unita.toString();
    v[ColImballo] = 1;
    v[ColPrezzo] = price;
    v[ColTotrig] = total;
    v[ColPezzi] = pieces.toDouble();
    v[ColAnno] = anno;
    v[ColDescrizione] = changed.contains(ColDescrizione)
                            ? v[ColDescrizione].toString().left(30)
                            : descrizione.toString().left(30).leftJustified(30, ' ');
    v[ColEan] = changed.contains(ColEan) ? v[ColEan].toString() : codice.toString().left(13);
    v[ColIva] = changed.contains(ColIva) ? typedNumber(v[ColIva]) : iva;
    v[ColMese] = changed.contains(ColMese) ? typedNumber(v[ColMese]) : QVariant(mese);
    v[ColNs] = changed.contains(ColNs) ? typedNumber(v[ColNs]) : QVariant();
    return std::nullopt;
}

Preview enterPreview(const QVariant& quantity, const QVariant& price) {
    const double q = cellNumber(quantity).value_or(0);
    return {q * cellNumber(price).value_or(0), quantity};
}

}  // namespace inventory
