#pragma once
// What the user sees while a database is made ready for this version (db::main()), or checked in
// full before it opens after an unclean end.

namespace ui {

// Shows, while an open makes the indexes a database of an earlier version lacks, or checks a
// whole database, a wait cursor and a small window saying that the archive is being prepared or
// checked, with how far it has gone. Called once at start.
void showDatabasePreparation();

}  // namespace ui
