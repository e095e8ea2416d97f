#pragma once
// The inventory database's counted rows (`inventario`) and the sibling program's articles
// (`articoli`): the editor's query of a month, numbering, storing and deleting rows.
#include <QString>
#include <QVariantList>
#include <QVector>
#include <optional>

#include "common/numbers.h"
#include "platform/database.h"

namespace inventory {

// The editor's grid columns, in the order of its query.
enum Column {
    ColQuantita,
    ColEan,
    ColDescrizione,
    ColUnitaM,
    ColImballo,
    ColPrezzo,
    ColIva,
    ColTotrig,
    ColPezzi,
    ColAnno,
    ColMese,
    ColNs,
    ColumnCount
};

// The field of `inventario` behind a column ("Colli" behind "Pezzi").
QString fieldOf(int column);

// One row of the grid: its row id (0 for a row not stored yet) and a value per column.
struct Row {
    qint64 id = 0;
    QVariantList values;             // ColumnCount values; a NULL field is an invalid QVariant
    QVariant articolo = QVariant();  // the article code, which the grid does not show
    QVariant value(int column) const { return values.value(column); }
};

// Which rows of a month the grid lists: all in row-number order, or those from a typed EAN or
// description onwards (case-blind) in that field's order.
enum class Search { None, Ean, Descrizione };
struct MonthQuery {
    int anno = 0;
    int mese = 0;
    Search search = Search::None;
    QString text = QString();
};

// The values a column of whole numbers holds: the 16-bit year, month (1 to 12) and row number,
// the 32-bit pack size and the VAT rate, whose two-character code the reports group by (0 to 99).
// Nothing for the other columns.
std::optional<num::WholeRange> wholeRange(int column);
// A typed cell of such a column as the number it holds (NULL when empty or when it holds none).
QVariant wholeCell(int column, const QVariant& cell);

// The number in a cell: a number, or a text that is one ("1,5", "1.5", "1.234,5" as shown); nothing
// for an empty cell or other text.
std::optional<double> cellNumber(const QVariant& cell);

// The month selection's check: a year above 1999 and below 2050, a month above 0 and below 13,
// each a number (text that is not one fails), rounded half to even.
struct Month {
    int anno = 0;
    int mese = 0;
};
std::optional<Month> checkMonth(const QString& anno, const QString& mese);

// The rows of the query. Rows without a row number come first; ties keep the order of storing.
QVector<Row> readRows(const platform::Database& db, const MonthQuery& q, QString* error = nullptr);

// The rows of a month in description order (ties in storing order), as the print window
// lists them.
QVector<Row> readRowsByDescription(const platform::Database& db, int anno, int mese,
                                   QString* error = nullptr);

// An article not found when the count was taken: the description starts with "AAA" (exact case;
// a shorter description is padded with blanks first).
bool isNotValued(const QString& descrizione);

// The articles database of the setting inventory/articles_db (relative: under the root), read
// only. Nothing when the setting is empty or the file cannot be opened; `error` says which.
std::optional<platform::Database> articlesDb(QString* error = nullptr);

// Writes a row: inserted when `row.id` is 0, else updated (articolo is left as it is). The
// values of ColPezzi go to `Colli`. When ColNs holds no value the row takes the highest row
// number of its year and month + 1, read in the same transaction. On success `row` gets its row
// id and number.
bool storeRow(const platform::Database& db, Row& row, QString* error = nullptr);

// Deletes the rows by id in one transaction: all or none.
bool deleteRows(const platform::Database& db, const QVector<qint64>& ids, QString* error = nullptr);

}  // namespace inventory
