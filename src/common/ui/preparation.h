#pragma once
// What the user sees while the main database is made ready for this version (db::main()).

namespace ui {

// Shows, while an open makes the indexes a database of an earlier version lacks, a wait cursor and
// a small window saying that the archive is being prepared, with how far it has gone. Called once
// at start.
void showDatabasePreparation();

}  // namespace ui
