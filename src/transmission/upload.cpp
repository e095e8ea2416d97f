#include "transmission/upload.h"

#include "platform/ftp.h"

namespace transmission {

QString appendStatus(const QString& log, const QTime& time, const QString& message) {
    const QString line = time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(": ") + message;
    return log.isEmpty() ? line : log + QStringLiteral("\r\n") + line;
}

UploadResult uploadOrderFile(platform::Ftp& ftp, const QString& localPath,
                             const std::function<void(const QString&)>& log) {
    const QString remote = QStringLiteral("ordini.dat");
    UploadResult r;
    log(QStringLiteral("Mi sto connettendo al server...."));
    r.esito = ftp.connect();
    if (r.esito == 0) {
        log(QStringLiteral("CONNESSIONE NON DISPONIBILE ...."));
        ftp.disconnect();
        return r;
    }
    log(QStringLiteral("Server Connesso...."));
    log(QStringLiteral("Invio l'ordine ....."));
    r.esito = ftp.deleteFile(remote);
    r.esito = ftp.upload(localPath, remote);
    if (r.esito == 0) {
        log(QStringLiteral("TRASFERIMENTO FILES NON RIUSCITO ...."));
        r.outcome = UploadOutcome::NotSent;
        r.errorText = ftp.lastError();
    } else {
        r.outcome = UploadOutcome::Sent;
    }
    // a connection left open would hold the order server's session until it times out
    ftp.disconnect();
    return r;
}

}  // namespace transmission
