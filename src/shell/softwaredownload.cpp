#include "shell/softwaredownload.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "common/codec.h"
#include "platform/archive.h"
#include "platform/ftp.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace shell::software {

using platform::Key;
using platform::Settings;

QString configure(platform::Ftp& ftp) {
    const QString missing = platform::configureFtp(ftp, platform::Server::Software);
    if (!missing.isEmpty()) return missing;
    if (Settings::text(Key::SoftwareWebhostFolder).trimmed().isEmpty())
        return Settings::name(Key::SoftwareWebhostFolder);
    return {};
}

QString remoteFolder(const QString& sub) {
    QString base = Settings::text(Key::SoftwareWebhostFolder).trimmed();
    while (base.endsWith('/')) base.chop(1);  // "/" alone leaves the server's top
    return base + '/' + sub;
}

Fetch fetch(platform::Ftp& ftp, const QString& sub, const QString& remoteName,
            const QString& localPath) {
    Fetch f;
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
    const QString path = platform::paths::native(updateBatchPath(drive));
    QSaveFile f(path);
    const bool ok = QDir().mkpath(QFileInfo(path).path()) && f.open(QIODevice::WriteOnly) &&
                    f.write(updateBatch(drive)) >= 0 && f.commit();
    if (!ok && error) *error = path + ": " + f.errorString();
    return ok;
}

bool install(const QString& drive, QString* error) {
    return platform::archive::extract(platform::paths::native(archivePath(drive)),
                                      platform::paths::native(programFolder(drive)),
                                      platform::archive::Folders::Drop, error);
}

}  // namespace shell::software
