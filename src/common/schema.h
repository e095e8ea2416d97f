#pragma once
// The schema of the program's databases: every table, field and index, as data that code can ask
// (text widths, key fields) and that creates a new database file.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>

#include "platform/database.h"

namespace schema {

enum class Type {
    Text,      // TEXT COLLATE NOCASE; width in Field::width
    Memo,      // TEXT COLLATE NOCASE, several lines, no width
    Integer,   // INTEGER, 16-bit range
    Long,      // INTEGER, 32-bit range
    Single,    // REAL, computed as float
    Double,    // REAL
    Currency,  // REAL, computed as num::Currency
    YesNo,     // INTEGER 1/0
    Date,      // TEXT, "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS"
};

struct Field {
    QString name;
    Type type = Type::Text;
    int width = 0;  // characters of a text field; 0 when no width is fixed (Jet allows 255)
};

struct Index {
    QString name;        // as the program names it ("primary", "keyean"); SQL name is table_name
    QStringList fields;  // in key order; a key with "(" is an expression, written as it stands
    bool unique = false;
    bool primary = false;  // the table's primary key
    QString where;         // a partial index: the rows it holds
};

struct Table {
    QString name;
    QVector<Field> fields;
    QVector<Index> indexes;
    // Text columns that windows search for a typed piece (contiene()): each has a trigram index,
    // kept in step with the table by triggers.
    QStringList searched = {};
    // Rows a new database holds, and an existing one gets while the table is empty: what the
    // supplied database came with and no window can add. Values in the order of `rowFields`.
    QStringList rowFields = {};
    QVector<QVariantList> rows = {};

    const Field* field(const QString& name) const;  // without regard to case; nullptr when absent
    const Index* index(const QString& name) const;
    const Index* primaryKey() const;
};

// The supplied main database (dati), the sibling program's database (offtabrete), the inventory
// database (datinv), the sibling program's articles database (articoli) that the inventory reads,
// and the articles database keyed by supplier's code (articolo) that the fixed-position promotion
// import reads. The program creates only the main and the inventory database; the others come
// from outside and are described for tests.
const QVector<Table>& mainTables();
const QVector<Table>& siblingTables();
const QVector<Table>& inventoryTables();
const QVector<Table>& articlesTables();
const QVector<Table>& promotionArticlesTables();

// A table of one of the three schemas, without regard to case; nullptr when unknown.
const Table* table(const QVector<Table>& tables, const QString& name);
// The main database's table; nullptr when unknown.
const Table* mainTable(const QString& name);

// Width of a text field of the main database (0 when unknown or not text).
int textWidth(const QString& table, const QString& field);

// SQL column type of a field: "TEXT COLLATE NOCASE", "INTEGER", "REAL".
QString sqlType(Type type);
// Column declaration: "[name] TEXT COLLATE NOCASE".
QString columnSql(const Field& f);
// SQL name of an index: table, underscore, index name.
QString indexSqlName(const QString& table, const QString& index);
// The keys of articolo's index "gruppi" over the group and subgroup an article shows in the group
// tree: a query that is to be served by the index names them as written here. `prefix` is the
// table's alias and a dot ("a."), or nothing.
QString articleGroupKey(const QString& prefix = {});
QString articleSubgroupKey(const QString& prefix = {});
// CREATE [UNIQUE] INDEX statement of one index of a table.
QString createIndexSql(const QString& table, const Index& index);
// CREATE TABLE followed by the CREATE INDEX statements of a table.
QStringList createStatements(const Table& t);

// The trigram index of a searched column: an FTS5 table over the column that holds, by the row's
// rowid, every three-character piece of its text (letters folded to lower case), so that the rows
// holding a typed piece are found without reading the others. Its contents are the table's own
// (external content): AFTER triggers on the table keep it in step.
QString searchIndexName(const QString& table, const QString& column);
// CREATE VIRTUAL TABLE of the index, the statement that fills it from the rows stored, the
// triggers.
QStringList createSearchIndexSql(const QString& table, const QString& column);
// The triggers alone, and the statements that drop them: a load that rewrites a whole table drops
// them, then fills the index once from the rows it wrote (rebuildSearchIndexSql).
QStringList searchTriggersSql(const QString& table, const QString& column);
QStringList dropSearchTriggersSql(const QString& table, const QString& column);
QString rebuildSearchIndexSql(const QString& table, const QString& column);
// Whether `column` of `table` is searched in the main database (it has a trigram index there).
bool isSearched(const QString& table, const QString& column);
// Whether the database holds the index of a searched column with its triggers.
bool hasSearchIndex(const platform::Database& db, const QString& table, const QString& column);
// Whether the database holds the index of every searched column of the main database.
bool hasSearchIndexes(const platform::Database& db);
// Fills every trigram index the database holds anew from its rows, in one transaction. An index
// finds its rows by their implicit rowid, which VACUUM (or VACUUM INTO) may renumber: whatever
// compacts the file calls this after it.
bool rebuildSearchIndexes(const platform::Database& db, QString* error = nullptr);

// Runs the statements in turn, up to the first that fails.
bool execAll(const platform::Database& db, const QStringList& statements, QString* error = nullptr);

// Creates every table (and its indexes and rows) of `tables` that the database lacks, in one
// transaction.
bool create(const platform::Database& db, const QVector<Table>& tables, QString* error = nullptr);

// How far the making of missing indexes has gone: `done` of the `total` trigram indexes to fill
// are filled. Called before the first is filled and after each; with `total` also when a failure
// ends the making.
using IndexProgress = std::function<void(int done, int total)>;
// Adds the non-unique indexes and the trigram indexes that an existing database of an earlier
// version lacks (they only make searches faster; a unique one could refuse the rows already
// stored). A trigram index is filled from the rows stored, in a transaction of its own: on many
// rows that takes seconds, which `progress` hears about (it is not called when nothing is missing).
bool addMissingIndexes(const platform::Database& db, const QVector<Table>& tables,
                       QString* error = nullptr, const IndexProgress& progress = {});
// Gives every table of `tables` with rows of its own that is empty those rows, in one
// transaction; a table holding any row is left as it is.
bool addMissingRows(const platform::Database& db, const QVector<Table>& tables,
                    QString* error = nullptr);

}  // namespace schema
