#pragma once
// Searches for a typed piece of text (contiene()) that read only the rows the trigram index of the
// searched column gives: the index narrows, contiene() still decides, so the rows found are those
// a search of every row finds.
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <list>
#include <memory>
#include <optional>
#include <utility>

#include "platform/database.h"

namespace textsearch {

// The FTS5 query of the rows whose text may hold `part`: every row holding the part holds each of
// the three-character pieces it names (a piece is a string, so that no typed character is query
// syntax). Nothing when the part has no three characters in a row that the index folds as
// contiene() does (a piece shorter than three characters): the caller then reads every row.
std::optional<QString> trigramQuery(const QString& part);

// The rows that each piece of an index holds, as PieceQuery counted them, kept for the few database
// files used last: a run that opens file after file keeps the counts of no more than `files` of
// them. A search that holds the counts of a file keeps them after the file leaves.
class PieceCounts {
public:
    using Counts = QHash<QString, int>;  // by quoted piece
    explicit PieceCounts(int files) : m_files(files) {}
    // The counts of `index` in `file` (empty when the file is not among those kept); the file
    // becomes the one used last.
    std::shared_ptr<Counts> of(const QString& file, const QString& index);
    // The files whose counts are kept, the one used last first.
    QStringList files() const;

private:
    struct File {
        QString name;
        QHash<QString, std::shared_ptr<Counts>> indexes;
    };
    int m_files;
    std::list<File> m_kept;  // the one used last first
};

// The index query of many searches of one column (the codes of an import): a part is narrowed by
// its pieces that fewer than 20,000 rows hold, by all of them when every piece is that common. A
// common piece costs the index a longer read than the rows it leaves out would cost contiene().
// What each piece holds is asked once for the program's run: an answer grown stale only narrows
// less or reads longer, as contiene() still decides.
class PieceQuery {
public:
    PieceQuery(const platform::Database& db, const QString& table, const QString& column);
    // As trigramQuery(); nothing too when the database has no index of the column.
    std::optional<QString> query(const QString& part);
    // As query(), for a search that wants few rows: of the pieces that fewer than 20,000 rows
    // hold, only the one or two that the fewest rows hold narrow the part.
    std::optional<QString> rarest(const QString& part);

private:
    // The pieces of `part` with the rows that hold each (up to 20,000), in the part's order;
    // nothing as in query().
    std::optional<QList<std::pair<int, QString>>> counted(const QString& part);
    platform::Database m_db;
    QString m_table;
    QString m_column;
    std::optional<bool> m_indexed;
    std::optional<platform::Statement> m_count;
    std::shared_ptr<PieceCounts::Counts> m_rows;  // shared by every search of the index
};

// Whether a search for `part` in `column` of `table` is to read the rows the column's trigram index
// gives: the database has the index and the index can serve the part. With `scanWhenCommon`, a
// common part (its rarer pieces, PieceQuery::query, give a thousand rows or more) reads the table
// instead: a search shown in an order another index gives meets its first rows sooner along that
// order than all the index's rows are read and sorted, and of a short column (an EAN) every row is
// read sooner than that many are met one by one by their row id.
bool useIndex(const platform::Database& db, const QString& table, const QString& column,
              const QString& part, bool scanWhenCommon);

// A condition of a WHERE clause and its values, in order.
struct Condition {
    QString sql;
    QVariantList params;
};

// The rows of `table` (named `alias` in the query; may be empty) whose `column` holds `part`:
// contiene() on the column, narrowed to the rows of the column's trigram index when `useIndex`
// (the database has the index: see useIndex()) and the index can serve the part.
Condition contains(const QString& table, const QString& column, const QString& alias,
                   const QString& part, bool useIndex);
// The rows of contains() that read the index as a FROM clause and its WHERE condition, for a
// statement prepared once: its values are an index query (PieceQuery) and the part, in this order.
// The index's rows are read first and each is met in `table` (named `alias`) by its row id, with no
// list of the index's rows made beforehand.
QString indexedJoinSql(const QString& table, const QString& column, const QString& alias);

}  // namespace textsearch
