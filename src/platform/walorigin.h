#pragma once
// Which file a WAL left by an unclean end was written over. SQLite replays a WAL over whatever
// file lies beside it: over a backup copied in its place it spoils the backup. A file layer under
// SQLite keeps, beside each database it writes through a WAL, a record of the WAL's generation and
// of the file as SQLite itself last left it (after the WAL was begun, and after every checkpoint).
// A file changed since by anything else (a copy, a restore) no longer matches its record.
#include <QString>
#include <QtGlobal>

namespace platform::walorigin {

// Puts the layer under every connection opened from now on. Idempotent.
void install();

enum class Verdict {
    Unknown,  // no record of this WAL's generation, or a checkpoint was cut short: not told
    Belongs,  // the file is as SQLite left it for this WAL
    Foreign,  // the file was changed by something else since: the WAL is of another copy
};
// The verdict for the database `file` whose WAL header carries the salts `salt1` and `salt2`.
Verdict verdict(const QString& file, quint32 salt1, quint32 salt2);

// The record's file beside `file`.
QString recordFile(const QString& file);

}  // namespace platform::walorigin
