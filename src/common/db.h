#pragma once
// The program's three databases, opened by their Windows paths of the module context.
#include <QString>
#include <functional>
#include <optional>

#include "platform/database.h"
#include "platform/settings.h"

namespace db {

// Native file of a database path of the program: "c:\omba\dati.mdb" -> <root>/omba/dati.db.
QString nativeFile(const QString& windowsMdbPath);

// The main database (ctx().path_db, "c:\omba\dati.mdb" when not set yet). A missing file is
// created with the full schema and the price lists and units of the supplied database; an existing
// one gets, when it is opened (not when its open connection is handed back), the indexes of a
// later version and, while its `listini` or `unita` is empty, the price lists or the units.
// Errors name the file and the reason.
std::optional<platform::Database> main(QString* error = nullptr);
// The main database for a window's command: when it cannot be opened, the reason, after
// `heading`, goes to the teller the program sets at start (a critical box) and nothing is
// returned. A window opens the main database this way, or by main(&error) where it shows the
// reason in a place of its own (a status line, a box with its own heading); the inventory's
// windows read it by their own read-only open, which hands the reason back the same way.
std::optional<platform::Database> mainOrTell(const QString& heading = {});
// Hears the main database `file` (its absolute path) that could not be opened, and the text to
// tell.
using Teller = std::function<void(const QString& file, const QString& text)>;
void setOpenFailureTeller(Teller teller);
// Hears how far an open has gone in making the indexes that a database of an earlier version
// lacks: on many articles that takes seconds, which the windows show. `done` of `total` indexes
// are made: called with 0 before the first and with `total` after the last or on a failure.
// Returns the listener it replaces.
using PreparationListener = std::function<void(int done, int total)>;
PreparationListener setPreparationListener(PreparationListener listener);

// The sibling program's database (ctx().path_db2): read only, never created.
std::optional<platform::Database> sibling(QString* error = nullptr);
// The inventory database "C:\omba\datinv.mdb": created with its schema when missing.
std::optional<platform::Database> inventory(QString* error = nullptr);

// A database from outside named by a setting (a relative path lies under the root), opened read
// only. An empty setting or a file that cannot be opened gives an error naming the setting;
// `what` names the database in the message ("database articoli").
std::optional<platform::Database> fromSetting(platform::Key key, const QString& what,
                                              QString* error = nullptr);

}  // namespace db
