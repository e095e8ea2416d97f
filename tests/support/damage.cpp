/*
 * Builds damaged or diverging SQLite files for tests of how the program reacts to disk faults.
 * damageTable bypasses the program's database layer with the raw SQLite API to find a table's leaf
 * pages through the dbstat virtual table, then overwrites the chosen pages with plain QFile
 * writes. spreadSchema and growApart build two copies whose schemas differ across pages,
 * lastTableSql gives one further schema change, and schemaReads opens a file read-only with SQLite
 * alone to tell whether its schema can be read.
 */
#include "support/damage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>

#include "platform/database.h"

namespace testing_go {

QList<int> damageTable(const QString& file, const QString& table, int pages) {
    platform::Database::closeAll();
    sqlite3* db = nullptr;
    QList<int> leaves;
    int pageSize = 0;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        // A TRUNCATE checkpoint also empties the WAL file, so a later open finds no WAL frames to
        // read in place of the overwritten pages.
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        // dbstat walks the b-tree: `path` orders the leaves as the table's rows run
        sqlite3_prepare_v2(db,
                           "SELECT pageno, pgsize FROM dbstat WHERE name = ? AND pagetype = 'leaf' "
                           "ORDER BY path",
                           -1, &st, nullptr);
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            leaves << sqlite3_column_int(st, 0);
            // Every row carries the page size; keeping the last one read is enough, as all pages
            // of a database file share one size.
            pageSize = sqlite3_column_int(st, 1);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    EXPECT_GT(leaves.size(), pages) << "the table needs more leaf pages to damage";
    // Keeps the last `pages` leaves in path order, e.g. with 5 leaves and pages = 2, mid(3) keeps
    // the 4th and 5th; qMax holds the start at 0 when there are fewer leaves.
    leaves = leaves.mid(qMax(0, int(leaves.size()) - pages));
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadWrite)) << file.toStdString();
    for (const int page : std::as_const(leaves)) {
        // Page numbers start at 1, so page n begins at byte (n − 1) × pageSize, e.g. page 3 of
        // 4096-byte pages starts at 8192.
        f.seek(qint64(page - 1) * pageSize);
        f.write(QByteArray(pageSize, '\xA5'));
    }
    f.close();
    return leaves;
}

namespace {
// A 400-character filler that lengthens each table definition, and, repeated five times, each row
// growApart inserts.
const QString kPadding = QString("x").repeated(400);
}

void spreadSchema(const QString& file) {
    auto d = platform::Database::open(file, platform::Database::Mode::OpenExisting);
    ASSERT_TRUE(d);
    // IF NOT EXISTS lets this run again on a file it has already spread.
    for (int t = 0; t < 40; ++t)
        ASSERT_TRUE(d->exec(QString("CREATE TABLE IF NOT EXISTS tabella_%1 (x TEXT /* %2 */)")
                                .arg(t)
                                .arg(kPadding)));
    platform::Database::closeAll();
}

void growApart(const QString& copy) {
    auto d = platform::Database::open(copy, platform::Database::Mode::OpenExisting);
    ASSERT_TRUE(d);
    // All twenty drops, creates and inserts go into one transaction and are committed together.
    platform::Transaction t(*d);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(d->exec(QString("DROP TABLE tabella_%1").arg(i)));
        ASSERT_TRUE(d->exec(QString("CREATE TABLE nuova_%1 (y INTEGER, z TEXT)").arg(i)));
        ASSERT_TRUE(d->exec(QString("INSERT INTO nuova_%1 VALUES (?, ?)").arg(i),
                            {i, kPadding.repeated(5)}));
    }
    ASSERT_TRUE(t.commit());
    platform::Database::closeAll();
}

QString lastTableSql() { return QString("CREATE TABLE ultima (w TEXT /* %1 */)").arg(kPadding); }

bool schemaReads(const QString& file) {
    sqlite3* raw = nullptr;
    // Naming the "unix" VFS makes SQLite use its built-in file layer for this open; the count
    // succeeds only if the schema pages, with the WAL, can be read.
    const bool read = sqlite3_open_v2(QFile::encodeName(file).constData(), &raw,
                                      SQLITE_OPEN_READONLY, "unix") == SQLITE_OK &&
                      sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                                   nullptr) == SQLITE_OK;
    sqlite3_close(raw);
    return read;
}

}  // namespace testing_go
