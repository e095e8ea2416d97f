/*
 * Fetches the price list and the promotion files from the FTP server into a local folder,
 * reporting each step through the status callback. It checks the server settings, connects in
 * passive mode, optionally changes folder, then downloads the requested files. Closer disconnects
 * on every return path. esito carries the last FTP result, with 1 meaning success, and a promotion
 * file failure goes to boxText instead of the status text.
 */
#include "downloads/pricelistfetch.h"

#include <QDir>

#include "downloads/articlefile.h"
#include "platform/ftp.h"

namespace downloads {

QString missingServerSettings(const platform::Ftp& ftp, const QString& settingsError) {
    // The host is checked after trimming, the user as it stands. An empty result means both are
    // set.
    if (!ftp.host().trimmed().isEmpty() && !ftp.user().isEmpty()) return {};
    if (!settingsError.isEmpty())
        return platform::withReason(fetchStatus::settingsUnread, settingsError);
    return fetchStatus::notConfigured;
}

FetchResult fetchPriceListFiles(platform::Ftp& ftp, const FetchRequest& request,
                                const std::function<void(const QString&)>& status) {
    auto tell = [&](const QString& text) {
        if (status) status(text);
    };
    struct Closer {
        platform::Ftp& ftp;
        ~Closer() { ftp.disconnect(); }
    } closer{ftp};

    FetchResult result;
    tell(fetchStatus::connecting);
    if (const QString missing = missingServerSettings(ftp, request.settingsError);
        !missing.isEmpty()) {
        tell(missing);
        return result;
    }
    ftp.setPassive(true);
    result.esito = ftp.connect();
    // Any value other than 1 is a failure; the status text carries the FTP error.
    if (result.esito != 1) {
        tell(ftp.withError(fetchStatus::connectFailed));
        return result;
    }
    tell(fetchStatus::connected);
    // a wrong folder must not fetch a file of the same name from the login folder
    if (!request.remoteFolder.isEmpty() && ftp.changeFolder(request.remoteFolder) != 1) {
        result.esito = 0;
        tell(ftp.withError(fetchStatus::listFailed));
        return result;
    }
    QDir().mkpath(request.localFolder);
    const QDir local(request.localFolder);
    const QString listName = priceListFileName(request.listino);
    if (request.list && !listName.isEmpty()) {
        tell(fetchStatus::list);
        result.esito = ftp.download(listName, local.filePath(listName));
        if (result.esito != 1) {
            tell(ftp.withError(fetchStatus::listFailed));
            return result;
        }
    }
    if (request.promotions) {
        tell(fetchStatus::promotions);
        for (const QString& name : kPromotionFiles) {
            result.esito = ftp.download(name, local.filePath(name));
            // The first promotion file that fails stops the loop. Files fetched before it stay in
            // the local folder.
            if (result.esito != 1) {
                result.boxText = ftp.lastError();
                return result;
            }
        }
    }
    result.esito = 1;
    tell(fetchStatus::received);
    return result;
}

}  // namespace downloads
