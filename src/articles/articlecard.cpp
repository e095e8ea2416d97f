/*
 * Builds the article card from a row of articolo and writes the two edits the card makes to one
 * article: its alternative unit and its hand-made EAN links in codean. cardOf turns the record
 * into box texts: prices with three decimals, the offer's variation in percent, the price with VAT
 * and the retail margin. The EAN writes share eanTaken, so no EAN is linked to two articles by
 * them. Each write reports failure through an optional error text.
 */
#include "articles/articlecard.h"

#include <QSqlQuery>

#include "common/numbers.h"
#include "common/schema.h"

namespace articlecard {
namespace {

// Null and empty text count alike as no value, so the card box keeps its empty default for either.
bool empty(const QVariant& v) { return v.isNull() || v.toString().isEmpty(); }
// A number of the table as the card shows it: whole numbers without decimals.
QString plain(const QVariant& v) {
    if (v.isNull()) return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    // A double that survives the round trip through qint64 unchanged is whole: 12.0 shows as 12,
    // while 12.5 falls back to the variant's own text.
    if (ok && d == static_cast<double>(static_cast<qint64>(d)))
        return QString::number(static_cast<qint64>(d));
    return v.toString();
}
bool setError(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

std::optional<QSqlRecord> readArticle(const platform::Database& db, qint32 codart, QString* error) {
    return db.first("SELECT * FROM articolo WHERE codart = ? LIMIT 1", {codart}, error);
}

Card cardOf(const QSqlRecord& a) {
    Card c;
    c.codarw = plain(a.value("codart"));
    c.desarw = a.value("desart").toString();
    if (!empty(a.value("umart"))) c.umarw = a.value("umart").toString();
    c.umaltw = c.umarw;
    if (!empty(a.value("imbart"))) c.imbarw = plain(a.value("imbart"));

    const num::Currency p = num::Currency::fromDouble(a.value("przart").toDouble());
    num::Currency o;
    if (!a.value("przoff").isNull()) {
        o = num::Currency::fromDouble(a.value("przoff").toDouble());
        if (!empty(a.value("data1i"))) c.data1w = a.value("data1i").toString();
        if (!empty(a.value("data2i"))) c.data2w = a.value("data2i").toString();
        if (!empty(a.value("tipoff"))) {
            const QString kind = a.value("tipoff").toString();
            if (kind == "V")
                c.Label19 = "VOLANTINO GR ";
            else if (kind == "L")
                c.Label19 = "PROMO SETT.NR ";
            if (!empty(a.value("numoff"))) c.Label19 += plain(a.value("numoff"));
        }
    }
    // The variation is the offer's change over the price in percent: price 2.00 and offer 1.50
    // give (1.50 - 2.00) / 2.00 * 100 = -25.00. A zero price or zero offer leaves the box empty.
    if (p.raw() != 0 && o.raw() != 0)
        c.variaw = num::format((o - p).toDouble() / p.toDouble() * 100, "##0.00");
    c.przarw = num::format(p.toDouble(), "###,##0.000");
    c.przoffw = num::format(o.toDouble(), "###,##0.000");

    c.ivaarw = plain(a.value("ivart"));
    const double iva = a.value("ivart").toDouble();
    // VAT is added as a currency amount of price times rate: 10.000 at 22 gives 10.000 + 2.200 =
    // 12.200.
    const num::Currency withVat = p + num::Currency::fromDouble(p.toDouble() * iva / 100);
    c.Przivw = num::format(withVat.toDouble(), "###,##0.000");

    c.flag1w = a.value("fl1art").toInt() != 0;
    c.mag = a.value("tipges").toString() == "M";

    if (!empty(a.value("umalt"))) c.umaltw = a.value("umalt").toString();
    if (!empty(a.value("stato"))) c.Stato = a.value("stato").toString();
    if (!empty(a.value("ea1art"))) c.eanw1 = a.value("ea1art").toString();
    if (!empty(a.value("desfor"))) c.desfow = a.value("desfor").toString();
    if (!empty(a.value("desgru"))) c.desgrw = a.value("desgru").toString();

    const double retail = a.value("przpub").toDouble();
    // The margin is taken over the retail price net of VAT: retail 12.20 at 22 gives a net of
    // 10.00. A price of 8.00 then gives the ratio (10.00 - 8.00) / 10.00 = 0.20 for the "#0%"
    // pattern.
    if (!a.value("przpub").isNull() && retail > 0) {
        c.przpubw = num::format(retail, "#0.00");
        const double net = retail / (1 + num::val(c.ivaarw) / 100);
        c.Margw = num::format((net - p.toDouble()) / net, "#0%");
    }
    return c;
}

bool saveAlternativeUnit(const platform::Database& db, qint32 codart, const QString& unit,
                         QString* error) {
    // The unit is cut to the column's width only when the schema gives a width above 0; otherwise
    // it is written whole.
    const int width = schema::textWidth("articolo", "umalt");
    auto q = db.query("UPDATE articolo SET umalt = ? WHERE codart = ?",
                      {width > 0 ? unit.left(width) : unit, codart}, error);
    return q && q->numRowsAffected() > 0;
}

namespace {
// An EAN finds one article: a code that another row already has is refused.
bool eanTaken(const platform::Database& db, const QString& ean, QString* error) {
    // An invalid scalar means no row holds the EAN. The lookup spans all of codean, so even the
    // same article's own link counts as taken.
    const QVariant owner = db.scalar("SELECT codare FROM codean WHERE eanare = ? LIMIT 1", {ean});
    if (!owner.isValid()) return false;
    setError(error,
             db.errorText(
                 "codean",
                 QStringLiteral("il codice %1 è già dell'articolo %2").arg(ean, owner.toString())));
    return true;
}
}  // namespace

bool addEan(const platform::Database& db, qint32 codart, const QString& ean, QString* error) {
    if (eanTaken(db, ean, error)) return false;
    // a hand-made link has the empty state of the price-list load's rows
    return db.exec("INSERT INTO codean (eanare, codare, statoe) VALUES (?, ?, '')", {ean, codart},
                   error);
}

bool changeEan(const platform::Database& db, qint32 codart, const QString& oldEan,
               const QString& newEan, QString* error) {
    // Keeping the same EAN skips the check, which would otherwise find this very link and refuse
    // it.
    if (oldEan != newEan && eanTaken(db, newEan, error)) return false;
    auto q = db.query("UPDATE codean SET eanare = ? WHERE eanare = ? AND codare = ?",
                      {newEan, oldEan, codart}, error);
    if (!q) return false;
    // A pair (oldEan, codart) with no row changes nothing and is reported as not found.
    if (q->numRowsAffected() == 0)
        return setError(error, db.errorText("codean", QStringLiteral("riga non trovata")));
    return true;
}

bool removeEan(const platform::Database& db, qint32 codart, const QString& ean, QString* error) {
    return db.exec("DELETE FROM codean WHERE eanare = ? AND codare = ?", {ean, codart}, error);
}

}  // namespace articlecard
