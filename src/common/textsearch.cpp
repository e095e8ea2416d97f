#include "common/textsearch.h"

#include <QList>
#include <QStringList>
#include <algorithm>

#include "common/schema.h"

namespace textsearch {
namespace {
// The characters that the trigram tokenizer folds as contiene() does: an ASCII part is compared
// byte by byte with ASCII letters folded, any other as Qt folds each character, and below U+0250
// (Latin letters) the tokenizer's folding puts together exactly the characters Qt's does. A NUL
// would end the query text.
bool servedByIndex(char32_t c) { return c != 0 && c < 0x250; }

constexpr int kCommonRows = 1000;
// a piece held by fewer rows narrows a search of many parts (PieceQuery)
constexpr int kNarrowingRows = 20000;

QString quoted(QString piece) { return '"' + piece.replace('"', QLatin1String("\"\"")) + '"'; }
}  // namespace

namespace {
// The quoted pieces of trigramQuery(part).
QStringList trigramPieces(const QString& part) {
    const QList<uint> ucs4 = part.toUcs4();
    const QList<char32_t> chars(ucs4.begin(), ucs4.end());
    QStringList pieces;
    // every third piece of a run and its last one cover the run: asking for fewer pieces reads
    // fewer rows of the index, and contiene() rejects the rows that hold them elsewhere
    auto addRun = [&](qsizetype from, qsizetype to) {
        if (to - from < 3) return;
        for (qsizetype at = from;; at += 3) {
            at = std::min(at, to - 3);
            const QString piece = quoted(QString::fromUcs4(chars.constData() + at, 3));
            if (!pieces.contains(piece)) pieces << piece;
            if (at == to - 3) break;
        }
    };
    qsizetype runStart = 0;
    for (qsizetype i = 0; i <= chars.size(); ++i)
        if (i == chars.size() || !servedByIndex(chars[i])) {
            addRun(runStart, i);
            runStart = i + 1;
        }
    return pieces;
}

// The rows, up to `limit`, that an index query gives.
QString countSql(const QString& table, const QString& column, int limit) {
    return QString("SELECT count(*) FROM (SELECT 1 FROM [%1] WHERE [%1] MATCH ? LIMIT %2)")
        .arg(schema::searchIndexName(table, column))
        .arg(limit);
}

std::optional<QString> joined(const QStringList& pieces) {
    if (pieces.isEmpty()) return std::nullopt;
    return pieces.join(QLatin1String(" AND "));
}
}  // namespace

std::optional<QString> trigramQuery(const QString& part) { return joined(trigramPieces(part)); }

std::shared_ptr<PieceCounts::Counts> PieceCounts::of(const QString& file, const QString& index) {
    auto it =
        std::find_if(m_kept.begin(), m_kept.end(), [&](const File& f) { return f.name == file; });
    if (it == m_kept.end()) {
        m_kept.push_front({file, {}});
        if (int(m_kept.size()) > m_files) m_kept.pop_back();
    } else if (it != m_kept.begin()) {
        m_kept.splice(m_kept.begin(), m_kept, it);
    }
    std::shared_ptr<Counts>& counts = m_kept.front().indexes[index];
    if (!counts) counts = std::make_shared<Counts>();
    return counts;
}

QStringList PieceCounts::files() const {
    QStringList out;
    for (const File& f : m_kept) out << f.name;
    return out;
}

PieceQuery::PieceQuery(const platform::Database& db, const QString& table, const QString& column)
    : m_db(db), m_table(table), m_column(column) {
    // the program runs its windows in one thread; the main, inventory and article files and one
    // more are the most a window works on at once
    static PieceCounts counts(4);
    m_rows = counts.of(db.file(), schema::searchIndexName(table, column));
}

std::optional<QList<std::pair<int, QString>>> PieceQuery::counted(const QString& part) {
    const QStringList pieces = trigramPieces(part);
    if (pieces.isEmpty()) return std::nullopt;
    if (!m_indexed)
        m_indexed = schema::isSearched(m_table, m_column) &&
                    schema::hasSearchIndex(m_db, m_table, m_column);
    if (!*m_indexed) return std::nullopt;
    QList<std::pair<int, QString>> out;
    for (const QString& piece : pieces) {
        auto it = m_rows->find(piece);
        if (it == m_rows->end()) {
            // prepared when a piece is first met: most searches meet none
            if (!m_count) m_count.emplace(m_db, countSql(m_table, m_column, kNarrowingRows));
            m_count->bind(1, piece);
            // a piece that cannot be counted is taken as common: it then narrows with the others
            const int rows = m_count->next() ? int(m_count->int64(0)) : kNarrowingRows;
            m_count->reset();
            it = m_rows->insert(piece, rows);
        }
        out.append({*it, piece});
    }
    return out;
}

std::optional<QString> PieceQuery::query(const QString& part) {
    const auto pieces = counted(part);
    if (!pieces) return std::nullopt;
    QStringList rare, all;
    for (const auto& [rows, piece] : *pieces) {
        all << piece;
        if (rows < kNarrowingRows) rare << piece;
    }
    return joined(rare.isEmpty() ? all : rare);
}

std::optional<QString> PieceQuery::rarest(const QString& part) {
    auto pieces = counted(part);
    if (!pieces) return std::nullopt;
    std::stable_sort(pieces->begin(), pieces->end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // a second piece costs the index a read of its rows, far less than reading from the table
    // each row that the rarest piece alone leaves; a third reads more than it leaves out
    QStringList two, all;
    for (const auto& [rows, piece] : *pieces) {
        all << piece;
        if (rows < kNarrowingRows && two.size() < 2) two << piece;
    }
    return joined(two.isEmpty() ? all : two);
}

bool useIndex(const platform::Database& db, const QString& table, const QString& column,
              const QString& part, bool scanWhenCommon) {
    if (!scanWhenCommon) return trigramQuery(part) && schema::hasSearchIndex(db, table, column);
    // its rarer pieces tell soonest whether the part is common
    const std::optional<QString> narrowed = PieceQuery(db, table, column).query(part);
    if (!narrowed) return false;
    const QVariant rows = db.scalar(countSql(table, column, kCommonRows), {*narrowed});
    return rows.isValid() && rows.toInt() < kCommonRows;
}

namespace {
// The condition of contains() that reads the index: its values are an index query and the part.
QString indexedSql(const QString& table, const QString& column, const QString& alias) {
    const QString prefix = alias.isEmpty() ? QString() : alias + '.';
    const QString index = schema::searchIndexName(table, column);
    return QString("%1rowid IN (SELECT rowid FROM [%2] WHERE [%2] MATCH ?) AND contiene(%1[%3], ?)")
        .arg(prefix, index, column);
}
}  // namespace

Condition contains(const QString& table, const QString& column, const QString& alias,
                   const QString& part, bool useIndex) {
    const QString prefix = alias.isEmpty() ? QString() : alias + '.';
    Condition c{QString("contiene(%1[%2], ?)").arg(prefix, column), {part}};
    if (!useIndex || !schema::isSearched(table, column)) return c;
    const std::optional<QString> query = trigramQuery(part);
    if (!query) return c;
    return {indexedSql(table, column, alias), {*query, part}};
}

QString indexedJoinSql(const QString& table, const QString& column, const QString& alias) {
    const QString index = schema::searchIndexName(table, column);
    // CROSS JOIN keeps the index outermost
    return QString(
               "[%1] CROSS JOIN [%2] %3 ON %3.rowid = [%1].rowid WHERE [%1] MATCH ? AND "
               "contiene(%3.[%4], ?)")
        .arg(index, table, alias, column);
}

}  // namespace textsearch
