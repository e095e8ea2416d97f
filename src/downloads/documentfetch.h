#pragma once
// The store's document archives on the distribution centre's server: fetched, unpacked, joined,
// converted for the sibling program and then deleted on the server. The status label of the
// calling window is told each step; no message box.
#include <QString>
#include <QStringList>
#include <functional>

#include "downloads/documents.h"
#include "platform/database.h"

namespace platform {
class Ftp;
}

namespace downloads {

namespace documentStatus {
inline const QString connecting =
    QStringLiteral("Mi sto connettendo al server per le fatture ....");
// The first connection's text, spelled as the window has always shown it.
inline const QString firstConnectFailed =
    QStringLiteral("Connessione al server non riuscita.Rprovare più tardi....");
inline const QString connectFailed =
    QStringLiteral("Connessione al server non riuscita.Riprovare più tardi....");
inline const QString connected = QStringLiteral("Server Connesso....");
inline const QString downloading = QStringLiteral("Scarico Documenti....");
inline const QString received = QStringLiteral("Files ricevuti.....");
inline const QString nothingFetched =
    QStringLiteral("Non ci sono documenti da scaricare.Riprovare più tardi....");
inline const QString deleteFailed = QStringLiteral("Cancellazione files  NON RIUSCITO ....");
inline const QString done = QStringLiteral("Procedura terminata con successo .....");
}  // namespace documentStatus

using StatusSink = std::function<void(const QString&)>;

// w_codfat with "000000": six digits, or all the digits of a longer code.
QString storeCode(qint32 codfat);

// A remote name the download takes: a plain file name (no folder part, no "..", no control
// character) that begins with the whole store code.
bool isStoreFileName(const QString& name, const QString& code);

struct DocumentDownload {
    qint32 esito = 0;     // the last FTP result: connect, then the count of files fetched
    QStringList listed;   // the store's names in listing order
    QStringList fetched;  // the names that arrived in drive\omba
    bool converted = false;
    std::optional<documents::WorkValues> last;  // of the last document row converted
};

// The first half of the run: cleans drive\omba of the previous run's archives, documents and
// joined file, connects with what `ftp` holds, lists the login folder and fetches the store's
// files into drive\omba. The session is closed before it returns.
DocumentDownload fetchDocuments(platform::Ftp& ftp, const QString& drive, const QString& code,
                                const StatusSink& status);

// The second half, for the files `fetched`: unpacks the store's zip archives one by one (an
// archive that cannot be unpacked is left out), copies their document files into drive\omba,
// joins only those into totfatture.txt, converts it, and deletes on the server exactly the
// archives whose documents were converted. Ends by closing the session. Nothing is deleted on the
// server when the conversion does not succeed.
void convertDocuments(platform::Ftp& ftp, const QString& drive, const QString& code,
                      DocumentDownload& download, const platform::Database& db,
                      const StatusSink& status);

}  // namespace downloads
