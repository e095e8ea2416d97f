#pragma once
// Downloads from the maker's software server (program archive, manual) and the installation of a
// downloaded program archive. No widgets: the update and manual windows speak for these.
#include <QByteArray>
#include <QString>

namespace platform {
class Ftp;
}

namespace shell::software {

// Gives `ftp` the software server's settings. Returns the name of the first setting the download
// cannot do without (host, user, web-host folder) that is empty, or an empty text.
QString configure(platform::Ftp& ftp);

// The server folder `sub` ("download", "manuali") under the web-host folder of the settings.
QString remoteFolder(const QString& sub);

enum class Outcome { Done, NotConnected, NoFolder, NotFetched };
struct Fetch {
    Outcome outcome = Outcome::NotConnected;
    int connectResult = 0;  // what connect() returned; the update's message shows it
};

// Connects (a fresh session each time), changes to remoteFolder(sub) and gets `remoteName` into the
// native `localPath`. Stops at the first step that fails; disconnects after a success only, the
// session of a failure ends with the client.
Fetch fetch(platform::Ftp& ftp, const QString& sub, const QString& remoteName,
            const QString& localPath);

// Windows paths of the update, under `drive`: the archive is saved where the batch file names it.
QString archivePath(const QString& drive);      // drive\omba\omba.rar
QString programFolder(const QString& drive);    // drive\omba
QString updateBatchPath(const QString& drive);  // drive\omba\aggiorna.bat

// The five lines of aggiorna.bat, each ended by CR LF.
QByteArray updateBatch(const QString& drive);
// Writes (or replaces) aggiorna.bat. False with the reason when it cannot be written.
bool writeUpdateBatch(const QString& drive, QString* error = nullptr);

// True for a name of the installation's data (databases, settings, the secrets' key, order
// files), whatever its letter case: a program update never brings such a file.
bool isDataFileName(const QString& name);

// Installs the downloaded archive into the program folder, every file at its top as the batch
// file's extractor does. The archive is extracted into a staging folder first: an archive holding
// a file named like the data (isDataFileName) installs nothing. False with the reason when the
// archive is missing, unreadable or refused.
bool install(const QString& drive, QString* error = nullptr);

}  // namespace shell::software
