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
        // why, on a line of its own: a setting that cannot be read, a refused login ...
        if (!ftp.lastError().isEmpty()) log(ftp.lastError());
        ftp.disconnect();
        return r;
    }
    log(QStringLiteral("Server Connesso...."));
    log(QStringLiteral("Invio l'ordine ....."));
    // The client replaces the earlier "ordini.dat" only once the new one is whole on the server
    // (or, for a server that renames nothing, sends it straight under its name).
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
