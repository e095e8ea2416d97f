#pragma once
// Databases with faults a disk leaves behind, for the tests of what the program says about them.
#include <QList>
#include <QString>

namespace testing_go {

// Overwrites the last `pages` leaf pages of `table` in the database `file` with bytes that are no
// b-tree page, as a failing disk would, and returns their numbers. Every connection of the program
// is closed first, and the WAL is checkpointed into the file so that the pages read are the file's.
QList<int> damageTable(const QString& file, const QString& table, int pages = 2);

// Copies that grow apart where a WAL reaches the schema, so that a WAL of one read over the other
// is malformed from the first read of the schema on.
// Tables of long definitions in `file`: its schema spreads over many pages.
void spreadSchema(const QString& file);
// The copy's own later day, one transaction: tables `nuova_0`..`nuova_19`, one row each, in place
// of the first tables spreadSchema made.
void growApart(const QString& copy);
// A change of the schema of a session that then ends uncleanly.
QString lastTableSql();
// Whether SQLite alone, without the program's file layer, reads the schema of `file` with its WAL.
bool schemaReads(const QString& file);

}  // namespace testing_go
