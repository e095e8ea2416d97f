#pragma once
// Which file a WAL was written over. SQLite replays a WAL over whatever file lies beside it: over
// a backup copied in its place it spoils the backup. A file layer under SQLite keeps, for each
// WAL it begins, a record of the file as it then was: a fingerprint of every page, keyed by the
// WAL's salts. A checkpoint writes into the file only pages that the WAL holds, so a file that
// SQLite alone wrote holds, in every other page, what the record says; a copy put in its place
// does not. The record lies beside the database and in the user's state folder, where a copy of
// the data folder put back cannot bring back an old one. Nothing but what the files hold decides:
// a file copied, moved, linked or touched keeps its WAL.
#include <QString>

struct sqlite3_file;

namespace platform::walorigin {

// Puts the layer under every connection opened from now on. Idempotent.
void install();

enum class Verdict {
    Unknown,  // no record of this WAL, and its header pages prove nothing
    Belongs,  // the WAL was begun over this very file, or holds nothing SQLite would replay
    Foreign,  // the file holds pages the WAL's file did not: the WAL is of another copy
};
// The verdict for the WAL `wal` left beside the database `db`, both files as SQLite opened them
// (read through them, so that no descriptor of this process on them is ever closed).
Verdict verdict(sqlite3_file* db, sqlite3_file* wal);

// Whether `file` (SQLite's own open file) begins as a database file does.
bool beginsAsADatabase(sqlite3_file* file);

// Whether the database `file` (SQLite's full path of it), open in this process, is still the file
// its WAL was begun over, by what the two hold now. The same is asked before every checkpoint,
// and a file found replaced (another file put in its place) is never written into again.
bool stillTheFile(const QString& file);
// Whether `file` was found replaced.
bool replaced(const QString& file);

// The record's files of the database `file`: beside it, and in the user's state folder.
QString recordFile(const QString& file);
QString outsideRecordFile(const QString& file);

}  // namespace platform::walorigin
