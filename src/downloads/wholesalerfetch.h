#pragma once
// The fetch of the wholesaler's four dated files of a day over one FTP session.
#include <QDate>
#include <QString>
#include <functional>

namespace platform {
class Ftp;
}

namespace downloads {

namespace fetchStatus {
// A file of the day did not arrive (the text has two blanks after "Scarico").
inline const QString fileFailed = QStringLiteral("Scarico  non riuscito.Riprovare più tardi....");
}  // namespace fetchStatus

struct WholesalerFetch {
    QDate day;                                   // the day whose files are fetched
    QString remoteFolder;                        // the wholesaler folder on the server
    QString localFolder;                         // native folder the copies go to
    std::function<void(const QString&)> status;  // a new text for the status label
    std::function<void(const QString&)> box;     // an FTP error text for a message box
    QString settingsError;  // why the server's host, user and password could not be read
};

// The wholesaler folder: the setting, else software/webhost_folder followed by "/quarenzo".
QString wholesalerFolder();

// Deletes the earlier dated copies of the local folder (and nothing else), connects with what
// `ftp` holds (passive mode), changes to the wholesaler folder and fetches A, X, T and O of the
// day. Returns 1 only when all four arrived ("Files ricevuti....." is then the last text); a
// refused connection or folder, or any file missing, gives 0. The session is always closed.
int fetchWholesalerFiles(platform::Ftp& ftp, const WholesalerFetch& request);

}  // namespace downloads
