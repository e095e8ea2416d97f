#pragma once
// The list and promotion files of the maker's software server, fetched into drive\omba over one
// FTP session. Nothing is written to disk but the files themselves: no script, no password.
#include <QString>
#include <QStringList>

namespace platform {
class Ftp;
}

namespace downloads {

namespace listsStatus {
inline const QString done = QStringLiteral("Procedura terminata con successo .....");
inline const QString connectFailed =
    QStringLiteral("Connessione al server non riuscita.Riprovare più tardi....");
// Followed by the names of the files that did not arrive.
inline const QString notFetched = QStringLiteral("Scarico non riuscito.Riprovare più tardi....: ");
}  // namespace listsStatus

// The list file, then the two promotion files, in the order they are fetched.
QStringList softwareListFiles(bool list, bool promotions);

struct ListsFetch {
    bool ok = false;
    QString text;  // the status label's text: done, or why not
};

// Connects with what `ftp` holds, fetches `names` from the login folder into the native
// `localFolder` (each file appears only whole), tries every name and closes the session. Success
// only when every name arrived; no name asked for is a success without a connection.
ListsFetch fetchSoftwareLists(platform::Ftp& ftp, const QStringList& names,
                              const QString& localFolder);

}  // namespace downloads
