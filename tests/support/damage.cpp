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
            pageSize = sqlite3_column_int(st, 1);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    EXPECT_GT(leaves.size(), pages) << "the table needs more leaf pages to damage";
    leaves = leaves.mid(qMax(0, int(leaves.size()) - pages));
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadWrite)) << file.toStdString();
    for (const int page : std::as_const(leaves)) {
        f.seek(qint64(page - 1) * pageSize);
        f.write(QByteArray(pageSize, '\xA5'));
    }
    f.close();
    return leaves;
}

}  // namespace testing_go
