/*
 * Turns the entries of the distribution centre's FTP folder into readable lines about the store's
 * received orders. An entry counts only when its name starts with six zeros followed by the store
 * code in six digits. readAcknowledgements connects, lists the folder, formats the matching names
 * and disconnects, and reports a failed connection or listing separately.
 */
#include "transmission/acknowledgements.h"

#include "common/numbers.h"
#include "platform/ftp.h"

namespace transmission {

QStringList acknowledgementLines(const QStringList& names, qint32 codfat) {
    // a code of more than six digits makes a longer text, which no 6-character piece equals
    const QString code = num::format(codfat, QStringLiteral("000000"));
    QStringList out;
    for (const QString& name : names) {
        // For example, codfat 42 gives the code "000042", so only names starting "000000000042"
        // are kept.
        if (name.left(6) != QLatin1String("000000") || name.mid(6, 6) != code) continue;
        out << QStringLiteral("Ordine Codice Cliente ") + name.mid(6, 6) +
                   QStringLiteral("   <RICEVUTO> il ") + name.mid(12, 8) +
                   QStringLiteral("  alle ore ") + name.mid(20, 4);
    }
    return out;
}

Acknowledgements readAcknowledgements(platform::Ftp& ftp, qint32 codfat) {
    Acknowledgements a;
    a.connected = ftp.connect() == 1;
    if (a.connected) {
        QStringList names;
        // A non-zero list result means success. On failure the names stay empty, so the lines come
        // out empty as well.
        if (ftp.list() != 0)
            for (const platform::FtpEntry& e : ftp.entries()) names << e.name;
        else
            a.listError = ftp.lastError();
        a.lines = acknowledgementLines(names, codfat);
    }
    // The disconnect runs even when the connect failed.
    ftp.disconnect();
    return a;
}

}  // namespace transmission
