/*
 * Copies the live SQLite database into a file with SQLite's online backup, reached through the raw
 * handle under Qt's driver. backupDatabase checks the destination, then copies every page into a
 * hidden .part file beside it and runs the integrity check on that copy. Only then does it rename
 * the copy over the destination. Any failure removes the .part file and leaves the destination as
 * it was.
 */
#include "shell/backup.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSqlDriver>
#include <QVariant>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/paths.h"
#include "platform/reasons.h"

namespace shell {
namespace {
sqlite3* sqliteHandle(const platform::Database& db) {
    const QVariant v = db.handle().driver()->handle();
    // Only Qt's SQLite driver keeps a sqlite3* in this QVariant. Any other value gives null, which
    // backupDatabase reports as a database not open.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

// False when SQLite's integrity check finds `db` damaged (or cannot run it).
bool isWhole(sqlite3* db) {
    sqlite3_stmt* check = nullptr;
    bool whole = false;
    // integrity_check(1) stops at the first problem, so its first row reads exactly "ok" only for
    // an undamaged file. A failed prepare or step counts as damaged.
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        whole = text && qstrcmp(text, "ok") == 0;
    }
    sqlite3_finalize(check);
    return whole;
}

QString canonical(const QString& path) {
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist yet. A new destination therefore
    // falls back to its cleaned absolute path and can still be compared.
    return c.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : c;
}
}  // namespace

QString backupDestination(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.size() >= 2 && t.at(1) == ':' && t.at(0).isLetter()) return platform::paths::native(t);
    if (t.startsWith('\\')) return platform::paths::native(t);
    return t;
}

bool isLiveDatabase(const platform::Database& live, const QString& dest) {
    return canonical(dest) == canonical(live.file());
}

bool backupDatabase(const platform::Database& live, const QString& dest, QString* error) {
    auto fail = [&](const QString& reason) {
        if (error) *error = reason;
        return false;
    };
    const QFileInfo target(dest);
    // A path ending in a separator has no file name and is refused here.
    if (dest.trimmed().isEmpty() || target.fileName().isEmpty())
        return fail(QObject::tr("percorso del file di backup mancante"));
    if (target.isDir()) return fail(dest + ": " + QObject::tr("è una cartella"));
    if (!target.absoluteDir().exists())
        return fail(dest + ": " + QObject::tr("la cartella non esiste"));
    if (isLiveDatabase(live, dest)) return fail(dest + ": " + QObject::tr("è il database in uso"));
    sqlite3* source = sqliteHandle(live);
    if (!source) return fail(live.file() + ": " + QObject::tr("database non aperto"));

    // The temporary file sits in the destination's own directory, so the final rename stays within
    // one filesystem. For example, dest /bk/shop.db gives /bk/.shop.db.part.
    const QString temp = target.absoluteDir().filePath("." + target.fileName() + ".part");
    QFile::remove(temp);
    sqlite3* out = nullptr;
    const QByteArray tempName = QFile::encodeName(temp);
    int rc = sqlite3_open_v2(tempName.constData(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    QString reason;
    if (rc == SQLITE_OK) {
        sqlite3_backup* b = sqlite3_backup_init(out, "main", source, "main");
        if (b) {
            // another program writing the database may hold it for a moment; give up after ~10 s
            int waits = 0;
            do {
                // -1 asks for all remaining pages in one step; the loop ends on SQLITE_DONE, on an
                // error, or when the waits run out.
                rc = sqlite3_backup_step(b, -1);
                if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++waits < 200)
                    sqlite3_sleep(50);
                else if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    break;
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            const int finished = sqlite3_backup_finish(b);
            // After SQLITE_DONE the result of finish decides; after an error or the wait limit the
            // step's own code is kept.
            rc = rc == SQLITE_DONE ? finished : rc;
        } else {
            rc = sqlite3_errcode(out);
        }
    }
    if (rc != SQLITE_OK) reason = platform::sqliteReason(rc, {});
    // the pages are copied as they are: a damaged database gives a damaged copy, which must not
    // take the place of the last good backup
    const bool damaged = rc == SQLITE_OK && !isWhole(out);
    sqlite3_close(out);
    if (rc != SQLITE_OK || damaged) QFile::remove(temp);
    if (damaged) {
        const QString kept =
            target.exists()
                ? QObject::tr("La copia non è stata fatta: il file %1 è rimasto com'era.").arg(dest)
                : QObject::tr("La copia non è stata fatta.");
        return fail(platform::Database::damageNotice(live.file(),
                                                     platform::sqliteReason(SQLITE_CORRUPT, {})) +
                    "\n" + kept);
    }
    if (rc != SQLITE_OK) return fail(dest + ": " + reason);
    // rename(2) replaces an existing destination in one step
    if (::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) !=
        0) {
        reason = platform::reason::errnoText(errno);
        QFile::remove(temp);
        return fail(dest + ": " + reason);
    }
    return true;
}

}  // namespace shell
