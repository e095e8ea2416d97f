#pragma once
// A row typed into the inventory editor's grid, completed from the sibling program's article and
// checked before it is stored; and the Enter preview of its total and pieces.
#include <QSet>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <optional>

#include "inventory/inventorydb.h"
#include "platform/database.h"
#include "platform/editgrid.h"

namespace inventory {

// The article's cost less its five discounts, applied in turn to what the previous ones left, in
// double without rounding; an empty cost counts as 0, an empty discount is skipped.
double netCost(const QSqlRecord& article);

// The article whose `codice` equals `ean`, trailing blanks ignored on both sides.
std::optional<QSqlRecord> findArticle(const platform::Database& articles, const QString& ean,
                                      QString* error = nullptr);

// Why a row is refused: the editor shows `message` (critical or plain) and keeps the row in
// editing.
using Refusal = platform::RowRefusal;

// Completes the row being stored (`row.values` hold the cells as shown, typed text in the cells
// of `changed`) for the inventory (anno, mese): description, unit, pack 1, VAT and EAN from the
// article, price (the typed one when it is a number other than 0, else the net cost), pieces and
// total. Cells the user changed among EAN, description, VAT, month and row number keep what was
// typed. The row number is left empty unless typed: the store gives it. Nothing on success.
std::optional<Refusal> completeRow(const platform::Database& articles, Row& row,
                                   const QSet<int>& changed, int anno, int mese);

// The generic editor's row: the EAN cell as typed sought in the main database's codean, its
// article in articolo; the row is then completed as completeRow does, with the article's main
// EAN (ea1art) and its price per piece (przart).
std::optional<Refusal> completeRowFromMain(const platform::Database& main, Row& row,
                                           const QSet<int>& changed, int anno, int mese);

// The article's values that complete a row, whichever table they come from.
struct ArticleValues {
    QVariant descrizione;
    QVariant unita;
    QVariant ean;
    QVariant iva;
    double price = 0;  // used when the price cell holds no number other than 0
};
// The checks (description, unit and EAN of the article, then the quantity cell), then the
// completion told at completeRow.
std::optional<Refusal> completeFromArticle(const ArticleValues& article, Row& row,
                                           const QSet<int>& changed, int anno, int mese);

// Enter in the grid: the total cell shows quantity × price and the pieces cell the quantity
// (cells that are not numbers count as 0).
struct Preview {
    double total = 0;
    QVariant pieces;
};
Preview enterPreview(const QVariant& quantity, const QVariant& price);

}  // namespace inventory
