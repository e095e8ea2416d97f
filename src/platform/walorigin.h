#pragma once
// Which file a WAL belongs to, and what to do about it. SQLite replays a WAL over whatever file
// lies beside it: over a backup copied in its place it spoils the backup. A file layer under
// SQLite keeps, for each WAL it begins or ties, a record of the file as it then was (a fingerprint
// of every page) and of the WAL as it then was (its salts, and the checksum of its last commit,
// which runs through every frame before). A checkpoint writes into the file only pages that the
// WAL holds, so a file that SQLite alone wrote holds, in every other page, what the record says; a
// copy put in its place does not. A record speaks only for a WAL that holds the frames it names.
// It lies beside the database and in the user's state folder, where a copy of the data folder put
// back cannot bring back an old one and where it is found wherever the folder went. Nothing but
// what the files hold decides: a file copied, moved, linked or touched keeps its WAL, and so does
// one another program wrote its WAL into. Where no record ties a WAL to its file, SQLite's
// integrity check of the two decides. A close writes the WAL into the file, and deletes it, only
// where the file is known then to be the WAL's; otherwise the WAL stays for the next start.
#include <QString>
#include <QStringList>
#include <functional>

struct sqlite3;
struct sqlite3_file;

namespace platform::walorigin {

// Hears a long check: `waiting(done, total)`, 0 before its first step and `total` at its end.
using Waiting = std::function<void(int, int)>;

// Puts the layer under every connection opened from now on. Idempotent.
void install();

// What the check of a database left with its WAL found.
struct Check {
    QString failure;     // the notice of a file that must not be opened; empty when it opens
    QString told;        // what the clerk is told when it opens (a WAL set aside, and where)
    bool inUse = false;  // another instance at work on it: the check left it alone
};

// The check of the database `file` (SQLite's full path of it) that an unclean end, or a copy put
// over it while the program ran, left with its WAL; the notices name it `named`. Run before any
// connection of this process opens it; another instance at work on it is left alone. A WAL of
// this very file opens as SQLite would; a WAL of another copy, or one that cannot be read with
// the file, is set aside (renamed, never replayed nor deleted) and the file opens as it is; a
// file that is damaged alone is not opened.
// `waiting(done, total)` hears the check that reads the whole database, where no record is left:
// 0 before its first step and `total` at the end.
Check checkLeftWal(const QString& file, const QString& named, const Waiting& waiting = {});

// The database `file`, whose open was refused beside another program at work with a WAL that was
// not the file's: that program's checkpoint, or its close, may have written that WAL into the file
// since. Once that WAL is no longer beside the file, SQLite's check of the file (with the WAL
// there now, if any; `waiting` hears it) decides: a sound file opens, and the notes of the refusal
// go; a spoiled one, or one that cannot be checked, is told in `failure`, and the next start
// checks it again. The refusal is noted beside the file, so that it is found wherever the data
// folder went, and in the state folder by the file's path. Nothing is done for a file whose open
// was never refused.
Check checkRefusedCopy(const QString& file, const QString& named, const Waiting& waiting = {});

// The WAL left beside the missing database `file`, set aside before SQLite makes a new file (it
// would delete it). `failure` says why it could not be.
Check setAsideOrphan(const QString& file, const QString& named);

// Whether `file` (SQLite's own open file) begins as a database file does.
bool beginsAsADatabase(sqlite3_file* file);

// Whether the database `file` (SQLite's full path of it), open in this process, is still the file
// its WAL was begun over, by what the two hold now; asked whenever the program turns to the file,
// before every checkpoint, and before a close. A file found replaced (another file put in its
// place) is never written into again. Where no record ties the WAL to a file that changed since
// this process last found the two together, SQLite's check of the two decides, here and never
// inside a write, which waits for it meanwhile; `waiting` hears it. A close writes the WAL into
// the file and deletes it only where the file is known to be the WAL's: its last turn comes
// first. With `atOpenBesideAnother` the file is looked at whatever its inode, size and times say
// (an open beside another program at work on it, which the check after an unclean end left
// alone), and one found replaced is told as such (replacedNotice), not as a copy put in place
// while this process worked on it.
bool stillTheFile(const QString& file, bool atOpenBesideAnother = false,
                  const Waiting& waiting = {});
// Makes the connection `handle` leave its file as it is: no checkpoint, not even at its close.
void leaveFileAsItIs(sqlite3* handle);

// Whether `file` was found replaced.
bool replaced(const QString& file);
// The notice of a database `file` (SQLite's full path of it) found replaced, named `named`: put in
// place while the program worked on it, or found at the open beside another program at work.
QString replacedNotice(const QString& file, const QString& named);

// The notices of the databases whose close, since the last call, could not write their WAL into
// the file (a full disk, a read-only file), which is kept whole for the next start; or, after a
// session that changed them, wrote it whole but could not delete it (a read-only or immutable
// folder), which is harmless. Each database once.
QStringList takeUnwrittenAtClose();

// The record's file beside the database `file`, and the folder of the records kept in the user's
// state folder.
QString recordFile(const QString& file);
QString stateRecordFolder();

}  // namespace platform::walorigin
