#pragma once
// Databases with faults a disk leaves behind, for the tests of what the program says about them.
#include <QList>
#include <QString>

namespace testing_go {

// Overwrites the last `pages` leaf pages of `table` in the database `file` with bytes that are no
// b-tree page, as a failing disk would, and returns their numbers. Every connection of the program
// is closed first, and the WAL is checkpointed into the file so that the pages read are the file's.
QList<int> damageTable(const QString& file, const QString& table, int pages = 2);

}  // namespace testing_go
