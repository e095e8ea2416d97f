/*
 * Builds the article list's SQL pieces and their bound parameters from ArticleListQuery. It checks
 * a row before its packs go into articolo.Colli, and turns the articles holding packs into order
 * lines. where() and params() must agree form by form: each placeholder of one is filled, in
 * order, by the other. The confirmation reads the Selected form through selectedArticles, then
 * writes the lines and clears Colli in one appendLines call.
 */
#include "orders/articlelistentry.h"

#include <QSqlRecord>
#include <cmath>

#include "articles/pricelist.h"
#include "common/numbers.h"
#include "common/textsearch.h"

namespace orders {

const char* const kArticleListSelect =
    "SELECT [Colli],[codart] as Codice,[desart] as Descrizione,[umart] as UnitaM,[imbart] as "
    "Imballo,"
    "[przart] as Prezzo,[ivart] as Iva, [desgru] as Gruppo,[Stato],[ea1art] as Ean,[desfor] as "
    "Fornitore,"
    "[marchio] FROM ";

textsearch::Condition ArticleListQuery::containing() const {
    return textsearch::contains(QStringLiteral("articolo"), QStringLiteral("desart"), {}, text,
                                useIndex);
}

QString ArticleListQuery::where() const {
    // Placeholders here line up one-to-one with params(): Positioning binds tipges, then the typed
    // text.
    switch (form) {
        case Form::All:
            return QStringLiteral(" WHERE tipges= ? ");
        case Form::Positioning:
            return QStringLiteral(" WHERE tipges= ? and desart >= ? ");
        case Form::Containing:
            // The condition's SQL and its parameters both come from containing(), so its
            // placeholders follow tipges here just as its params follow tipges in params().
            return " WHERE tipges= ? and " + containing().sql + " ";
        case Form::Ean:
            return QStringLiteral(" WHERE tipges= ? and ea1art >= ? ");
        case Form::Selected:
            // Selected ignores tipges, so it spans every article type. colli <> 0 excludes zero
            // packs, and in SQL it also excludes NULL packs.
            return QStringLiteral(" WHERE colli  <> 0 ");
    }
    // Reached only for a value outside the enum; no clause is given then.
    return {};
}

QString ArticleListQuery::orderFields() const {
    // rowid keeps equal descriptions in a stable order
    return form == Form::Ean ? QStringLiteral("[ea1art], rowid")
                             : QStringLiteral("[desart], rowid");
}

QVariantList ArticleListQuery::params() const {
    switch (form) {
        case Form::All:
            return {tipges};
        case Form::Positioning:
            return {tipges, text};
        case Form::Containing:
            return QVariantList{tipges} + containing().params;
        case Form::Ean:
            // The bound EAN is the padded form, so a short typed number compares with the stored
            // 13-digit text.
            return {tipges, eanSearchText(text)};
        case Form::Selected:
            return {};
    }
    return {};
}

// When paddedEan gives nothing, such as for text that is not a number, the typed text is used
// unchanged.
QString eanSearchText(const QString& typed) { return pricelist::paddedEan(typed).value_or(typed); }

std::optional<double> typedArticlePacks(const QString& text) {
    const std::optional<double> v = num::typedNumber(text);
    // Infinite or NaN values count as no number, so they never reach Colli.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

RowCheck checkArticleRow(const ListRow& row) {
    // A null value, or one of only whitespace, counts as empty.
    auto empty = [](const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); };
    if (empty(row.descrizione))
        return {false, QStringLiteral("Attenzione !!!   Inserire la Descrizione  nell' Articolo.")};
    if (empty(row.unitaM))
        return {false,
                QStringLiteral("Attenzione !!!   Inserire l' Unità di Misura  nell' Articolo")};
    if (empty(row.imballo))
        return {false, QStringLiteral("Attenzione !!!     Inserire l' Imballo  nell' Articolo.")};
    if (empty(row.prezzo))
        return {false, QStringLiteral("Attenzione !!!    Inserire il Prezzo nell' Articolo.")};
    if (empty(row.iva))
        return {false, QStringLiteral("Attenzione !!!    Inserire l' Iva nell' Articolo.")};
    // Empty packs refuse the save with an empty message, so the row is dropped without a prompt.
    if (empty(row.colli)) return {false, {}};
    // The default RowCheck: save, no message.
    return {};
}

bool storeArticlePacks(const platform::Database& db, qint32 codart, const QVariant& packs,
                       QString* error) {
    // A null QVariant binds NULL, which clears the packs; the Selected query then no longer lists
    // the article.
    return db.exec("UPDATE articolo SET [Colli] = ? WHERE [codart] = ?", {packs, codart}, error);
}

QVector<SelectedArticle> selectedArticles(const platform::Database& db, QString* error) {
    QVector<SelectedArticle> out;
    ArticleListQuery q;
    q.form = ArticleListQuery::Form::Selected;
    // The Selected form binds nothing, and its order is desart, then rowid.
    const QString sql =
        QStringLiteral("SELECT %1, [marchio], [Colli] FROM articolo").arg(kArticleFields) +
        q.where() + q.order();
    for (const QSqlRecord& r : db.all(sql, q.params(), error))
        out << SelectedArticle{articleFrom(r), r.value("marchio").toString(),
                               r.value("Colli").toDouble()};
    return out;
}

std::optional<QString> availabilityWarning(const SelectedArticle& a) {
    // Only an exact "N" warns; any other marchio, including an empty one, gives nothing.
    if (a.marchio != QLatin1String("N")) return std::nullopt;
    return QStringLiteral("Attenzione !!!  Questo prodotto ") + a.article.desart +
           QStringLiteral(" potrebbe non  essere disponibile o non ordinabile a Magazzino");
}

std::optional<qint16> writeSelectedArticles(const platform::Database& db, const OrderKey& key,
                                            const QVector<SelectedArticle>& articles,
                                            QString* error) {
    QVector<Line> lines;
    for (const SelectedArticle& s : articles) {
        const Article& a = s.article;
        // Each line takes the article's stored fields and the packs that selectedArticles read.
        Line l = makeLine(Writer::ArticleList, a.codart, a.ea1art, a.desart, a.umart, a.imbart,
                          a.przart, a.ivart, s.packs);
        l.desgru = a.desgru;
        lines << l;
    }
    // Cleared in the same write as the lines: a failure keeps what was typed and writes no line.
    return appendLines(db, key, lines, error, [&](QString* err) {
        // Stops at the first article whose packs cannot be cleared and returns false, with the
        // reason in err.
        for (const SelectedArticle& a : articles)
            if (!storeArticlePacks(db, a.article.codart, QVariant(), err)) return false;
        return true;
    });
}

}  // namespace orders
