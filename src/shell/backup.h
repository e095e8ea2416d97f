#pragma once
// The backup copy of the live main database.
#include <QString>

#include "platform/database.h"

namespace shell {

// Native path of a destination as typed: a path with a drive letter or a leading backslash is a
// path of the installation; anything else is taken as it is.
QString backupDestination(const QString& typed);

// True when `dest` is the live database file itself (also through a link).
bool isLiveDatabase(const platform::Database& live, const QString& dest);

// Copies the live database into `dest` with SQLite's online backup, so the copy is consistent even
// while the program holds the database open. The copy is made beside `dest` and moved over it only
// when complete, so a failed copy leaves an existing file as it was. Refuses the live file itself,
// and a copy that SQLite's integrity check finds damaged (the live database is): the error is
// then the damage notice, and `dest` keeps the earlier backup.
bool backupDatabase(const platform::Database& live, const QString& dest, QString* error = nullptr);

}  // namespace shell
