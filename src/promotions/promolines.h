#pragma once
// The list of a promotion's lines as the lines window shows it: its query for each search, and
// how a cell is shown.
#include <QString>
#include <QVariant>

#include "promotions/promotionrecords.h"

namespace promotions {

enum class LineSearch {
    Default,              // the promotion's lines by description and kind of offer
    Code,                 // article code equal to the text, compared as text; by code
    Ean,                  // EAN containing the text; by EAN
    DescriptionFrom,      // description at or after the text (letter case aside); by description
    DescriptionContains,  // description containing the text; by description
    OrderCheck,           // lines with a quantity and an EAN; by description
};

// The pieces of a list query (the module context's w_select, w_where, w_order) and the values
// bound to their "?". The result's columns are those of the grid from column 1 (Qta ... CosVen),
// then the line's row id (column `id`).
struct LineQuery {
    QString select;
    QString where;
    QString order;
    QVariantList params;
    QString text() const { return select + where + order; }
};

// The query of a search over the promotion `key`. An empty text lists every line of the
// promotion in the search's order (Code, Ean, DescriptionContains).
LineQuery lineQuery(const PromotionKey& key, LineSearch search, const QString& typed = {});

// Grid columns of the result, counted as the window's grid counts them (0 is its fixed column).
enum LineColumn {
    Qta = 1,
    CodInt = 2,
    Ean = 3,
    Descrizione = 4,
    Costo = 7,
    PrzPro = 9,
    Marg = 10,
    PrzVen = 12,
    MargVen = 13,
    Bns = 19,
    LineColumns = 21,  // the grid's columns, the fixed one included
};
// The grid's column names (index 0 empty).
QString lineColumnName(int column);
// The text of a grid cell: the amounts of columns Costo, PrzPro, Marg, PrzVen and MargVen with two
// decimals, the others as stored; NULL shows empty.
QString lineCellText(int column, const QVariant& v);

enum class MarginColour { None, Yellow, Red };
// The background of a MargVen cell: yellow at 0 or more, red below, none for an empty cell.
MarginColour marginColour(const QVariant& ric);

// "Promozione  Nr. 7 Sell_out dal  01/03/2026  Al 15/03/2026"; an unset date shows empty.
QString linesHeading(qint32 numero, const QDate& data1, const QDate& data2);

}  // namespace promotions
