/*
 * Names the files of the software server and fetches them over one FTP session, returning the
 * status label's text. The Closer object disconnects on every return after the empty check, also
 * when the connection fails.
 */
#include "downloads/softwarelists.h"

#include <QDir>

#include "platform/ftp.h"

namespace downloads {

QStringList softwareListFiles(bool list, bool promotions) {
    QStringList names;
    if (list) names << QStringLiteral("lis02.dat");
    if (promotions) names << QStringLiteral("locandine.dat") << QStringLiteral("locabili.dat");
    return names;
}

ListsFetch fetchSoftwareLists(platform::Ftp& ftp, const QStringList& names,
                              const QString& localFolder) {
    ListsFetch r;
    // With no names there is nothing to fetch, so this is a success without connecting.
    if (names.isEmpty()) {
        r.ok = true;
        r.text = listsStatus::done;
        return r;
    }
    struct Closer {
        platform::Ftp& ftp;
        ~Closer() { ftp.disconnect(); }
    } closer{ftp};
    if (ftp.connect() != 1) {
        r.text = ftp.withError(listsStatus::connectFailed);
        return r;
    }
    // Creates the local folder and any missing parents before the first download.
    QDir().mkpath(localFolder);
    QStringList missing;
    QString why;  // the first failure
    for (const QString& name : names) {
        if (ftp.download(name, QDir(localFolder).filePath(name)) == 1) continue;
        missing << name;
        // Only the first failure's reason is kept. With both promotion files missing, the text
        // lists "locandine.dat, locabili.dat" with the reason of locandine.dat.
        if (why.isEmpty()) why = ftp.lastError();
    }
    r.ok = missing.isEmpty();
    r.text = r.ok ? listsStatus::done
                  : platform::withReason(
                        listsStatus::notFetched + missing.join(QStringLiteral(", ")), why);
    return r;
}

}  // namespace downloads
