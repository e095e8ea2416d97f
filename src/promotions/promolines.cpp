/*
 * Builds the lines window's query for one promotion and turns its cells into display text.
 * lineQuery adds the promotion key, a search condition and an order to kSelect. lineColumnName,
 * lineCellText and marginColour then name, format and colour what that query returns, and
 * linesHeading gives the window's title.
 */
#include "promotions/promolines.h"

#include <QStringList>

#include "common/dates.h"
#include "common/eancode.h"
#include "common/numbers.h"

namespace promotions {
namespace {

// taglia is read twice, as Stato and T_Off; columnNames holds the same names in this order after
// an empty name at index 0 and without id.
const char* const kSelect =
    "SELECT [Sel] as Qta,[articoli] as Cod_Int,[eanrig] as Ean,[Descrizione] ,[Unitam] as UM,"
    "[Imballo],[costof] as Costo,[Iva] ,[PrzPro],[Marg],[taglia] as Stato,[PrzPub] as PrzVen,"
    "[ric] as MargVen,[codafo] as CodFor,[taglia] as T_Off,[codrep],[codfor] ,[desgru],[bns],"
    "[cosmp] as CosVen,rowid as id FROM LOCMO";

const QStringList& columnNames() {
    static const QStringList names{
        "",       "Qta",   "Cod_Int", "Ean",    "Descrizione", "UM",     "Imballo",
        "Costo",  "Iva",   "PrzPro",  "Marg",   "Stato",       "PrzVen", "MargVen",
        "CodFor", "T_Off", "codrep",  "codfor", "desgru",      "bns",    "CosVen"};
    return names;
}

bool isAmount(int column) {
    return column == Costo || column == PrzPro || column == Marg || column == PrzVen ||
           column == MargVen;
}

std::optional<double> number(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

}  // namespace

// Parameters follow the placeholders in order: numero, then anno, then the typed text when a
// condition takes it. Every order ends with rowid, so equal keys keep the table's row order.
LineQuery lineQuery(const PromotionKey& key, LineSearch search, const QString& typed) {
    LineQuery q;
    q.select = QString::fromLatin1(kSelect);
    q.where = QStringLiteral(" WHERE bnumer= ? and bannoc = ? ");
    q.params = {key.numero, key.anno};
    const bool withText = !typed.isEmpty();
    // a typed text is always a bound value: quotes, %, _ and * are plain characters
    switch (search) {
        case LineSearch::Default:
            q.order = QStringLiteral("ORDER BY bnumer,descrizione,taglia DESC, rowid");
            break;
        case LineSearch::Code:
            if (withText) {
                q.where += QStringLiteral("and [articoli] = ? ");
                q.params << typed;
            }
            q.order = QStringLiteral("ORDER BY [articoli], rowid");
            break;
        case LineSearch::Ean:
            if (withText) {
                q.where += QStringLiteral("and contiene([eanrig], ?) ");
                q.params << typed;
            }
            q.order = QStringLiteral("ORDER BY [eanrig], rowid");
            break;
        // Unlike the other text searches, this condition is added and the text bound even when
        // nothing was typed.
        case LineSearch::DescriptionFrom:
            q.where += QStringLiteral("and [descrizione] >= ? ");
            q.params << typed;
            q.order = QStringLiteral("ORDER BY [descrizione], rowid");
            break;
        case LineSearch::DescriptionContains:
            if (withText) {
                q.where += QStringLiteral("and contiene([descrizione], ?) ");
                q.params << typed;
            }
            q.order = QStringLiteral("ORDER BY [descrizione], rowid");
            break;
        // Ignores the typed text and keeps only lines with sel above 0 whose eanrig does not match
        // the noEanSql test.
        case LineSearch::OrderCheck:
            q.where += "and sel > 0 and NOT " + eancode::noEanSql("[eanrig]") + ' ';
            q.order = QStringLiteral("ORDER BY [descrizione], rowid");
            break;
    }
    return q;
}

// An index outside the list gives an empty name.
QString lineColumnName(int column) { return columnNames().value(column); }

QString lineCellText(int column, const QVariant& v) {
    if (v.isNull()) return {};
    // An amount column whose value does not convert falls through to the plain text below.
    if (isAmount(column))
        if (const auto d = number(v)) return num::format(*d, QStringLiteral("##0.00"));
    if (v.typeId() == QMetaType::Double) return num::str(v.toDouble());
    return v.toString();
}

// A null or non-numeric ric gets no colour; zero counts as yellow.
MarginColour marginColour(const QVariant& ric) {
    const auto d = number(ric);
    if (!d) return MarginColour::None;
    return *d >= 0 ? MarginColour::Yellow : MarginColour::Red;
}

QString linesHeading(qint32 numero, const QDate& data1, const QDate& data2) {
    return "Promozione  Nr. " + QString::number(numero) + " Sell_out dal  " +
           dates::formatDmy(data1) + "  Al " + dates::formatDmy(data2);
}

}  // namespace promotions
