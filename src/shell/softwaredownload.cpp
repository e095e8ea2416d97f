/*
 * Downloads the program archive from the software server and installs it under the program folder.
 * configure checks the settings before a download. fetch builds the server path with remoteFolder
 * and stops at the first step that fails. The path helpers put the archive and aggiorna.bat under
 * drive\omba, so the batch file and install both read the archive at archivePath. install extracts
 * into a staging folder inside the program folder, refuses the archive if any extracted file has a
 * data name, and only then renames each file into place.
 */
#include "shell/softwaredownload.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/cp1252.h"
#include "platform/archive.h"
#include "platform/ftp.h"
#include "platform/paths.h"
#include "platform/reasons.h"
#include "platform/settings.h"

namespace shell::software {

using platform::Key;
using platform::Settings;

// The FTP client's own check runs first, so a missing host or user is named before the web-host
// folder; a folder of only spaces counts as empty.
QString configure(platform::Ftp& ftp) {
    const QString missing = platform::configureFtp(ftp, platform::Server::Software);
    if (!missing.isEmpty()) return missing;
    if (Settings::text(Key::SoftwareWebhostFolder).trimmed().isEmpty())
        return Settings::name(Key::SoftwareWebhostFolder);
    return {};
}

// Trailing slashes are cut before one is added, so "base//" with "download" gives "base/download".
QString remoteFolder(const QString& sub) {
    QString base = Settings::text(Key::SoftwareWebhostFolder).trimmed();
    while (base.endsWith('/')) base.chop(1);  // "/" alone leaves the server's top
    return base + '/' + sub;
}

Fetch fetch(platform::Ftp& ftp, const QString& sub, const QString& remoteName,
            const QString& localPath) {
    Fetch f;
    // connectResult is kept even when connecting fails, and the outcome then stays at its default,
    // NotConnected.
    f.connectResult = ftp.connect();
    // The client answers 1 or 0, so "1 only" and "anything but 0" are the same test.
    if (f.connectResult != 1) return f;
    if (ftp.changeFolder(remoteFolder(sub)) == 0) {
        f.outcome = Outcome::NoFolder;
        return f;
    }
    if (ftp.download(remoteName, localPath) == 0) {
        f.outcome = Outcome::NotFetched;
        return f;
    }
    ftp.disconnect();
    f.outcome = Outcome::Done;
    return f;
}

QString archivePath(const QString& drive) { return drive + QStringLiteral("\\omba\\omba.rar"); }
QString programFolder(const QString& drive) { return drive + QStringLiteral("\\omba"); }
QString updateBatchPath(const QString& drive) {
    return drive + QStringLiteral("\\omba\\aggiorna.bat");
}

// For drive "c:" the third line reads "c:\programmi\winrar\rar e c:\omba\omba.rar", the
// extractor's "e" command on the downloaded archive.
QByteArray updateBatch(const QString& drive) {
    const QString lines[] = {
        QStringLiteral("@ECHO ATTENDERE LA CHIUSURA DI TUVO E PREMERE UN TASTO PER CONTINUARE"),
        QStringLiteral("PAUSE"),
        drive + QStringLiteral("\\programmi\\winrar\\rar e ") + archivePath(drive),
        QStringLiteral("@ECHO programma aggiornato. Premere un tasto per terminare"),
        QStringLiteral("PAUSE"),
    };
    QByteArray out;
    for (const QString& l : lines) out += cp1252::encode(l) + "\r\n";
    return out;
}

bool writeUpdateBatch(const QString& drive, QString* error) {
    // QSaveFile writes a temporary file and commit puts it in place, so a failed write leaves any
    // earlier batch file as it was; the folder is made first, and the reason is taken from `f`
    // even when mkpath failed.
    const QString path = platform::paths::native(updateBatchPath(drive));
    QSaveFile f(path);
    const bool ok = QDir().mkpath(QFileInfo(path).path()) && f.open(QIODevice::WriteOnly) &&
                    f.write(updateBatch(drive)) >= 0 && f.commit();
    if (!ok && error) *error = path + ": " + platform::reason::file(f);
    return ok;
}

bool isDataFileName(const QString& name) {
    // Lower-casing makes "Dati.DB" and "ORD001.TXT" match; any name beginning with "ord" matches,
    // whatever follows.
    const QString n = name.toLower();
    // the databases with SQLite's companion files, the settings, the key of the stored secrets
    // and the order files waiting to be sent (ord*.*)
    for (const char* suffix : {".db", ".db-wal", ".db-shm", ".db-journal"})
        if (n.endsWith(QLatin1String(suffix))) return true;
    return n == QLatin1String("settings.ini") || n == QLatin1String("secret.key") ||
           n.startsWith(QLatin1String("ord"));
}

bool install(const QString& drive, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QString folder = platform::paths::native(programFolder(drive));
    if (!QDir().mkpath(folder)) return fail(folder + ": impossibile creare la cartella");
    // staged beside the program's files, so that each one moves in with a rename
    QTemporaryDir staging(folder + QStringLiteral("/.aggiornamento-XXXXXX"));
    if (!staging.isValid())
        return fail(folder + ": " + platform::reason::systemError(staging.errorString()));
    if (!platform::archive::extract(platform::paths::native(archivePath(drive)), staging.path(),
                                    platform::archive::Folders::Drop, error))
        return false;
    // Hidden is included so that dot-files are checked and moved like the rest.
    const QStringList files = QDir(staging.path()).entryList(QDir::Files | QDir::Hidden);
    // Every name is checked before any file moves, so a refused archive leaves the program folder
    // unchanged.
    for (const QString& name : files)
        if (isDataFileName(name))
            return fail(QStringLiteral("l'archivio contiene \"%1\", che ha il nome di un file di "
                                       "dati: nessun file è stato installato")
                            .arg(name));
    for (const QString& name : files) {
        // encodeName gives the local 8-bit file name that the C rename call needs.
        const QByteArray from = QFile::encodeName(staging.filePath(name));
        const QByteArray to = QFile::encodeName(folder + '/' + name);
        // rename(2) replaces the old file in one step
        if (::rename(from.constData(), to.constData()) != 0)
            return fail(folder + '/' + name + ": " + platform::reason::errnoText(errno));
    }
    return true;
}

}  // namespace shell::software
