#pragma once
// The upload of the order file to the order server and the status log of the transmission window.
#include <QString>
#include <QTime>
#include <functional>

namespace platform {
class Ftp;
}

namespace transmission {

// The log with one more line: the time (hh:mm:ss), ": " and the message; CR LF before every line
// but the first.
QString appendStatus(const QString& log, const QTime& time, const QString& message);

// What replaces the whole log after a successful upload.
inline const char* const kSent = "Files Trasmessi.....";

enum class UploadOutcome { NotConnected, NotSent, Sent };

struct UploadResult {
    UploadOutcome outcome = UploadOutcome::NotConnected;
    qint32 esito = 0;   // the result of the last FTP operation (0 failure)
    QString errorText;  // the client's error text when the upload failed
};

// Connects `ftp` (already given the order server's settings), uploads the native `localPath` as
// "ordini.dat" and disconnects, whatever happened. Where the server renames, the remote
// "ordini.dat" is replaced only by a whole file: a send that fails or is cut off leaves the earlier
// one, or none. Each stage is reported to `log`, a failed connection with its reason after it.
UploadResult uploadOrderFile(platform::Ftp& ftp, const QString& localPath,
                             const std::function<void(const QString&)>& log);

}  // namespace transmission
