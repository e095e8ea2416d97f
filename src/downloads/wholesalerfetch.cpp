/*
 * Finds the wholesaler folder and fetches the day's four dated files in one FTP session. A scope
 * guard disconnects that session on every return. The order is fixed: clear the old local dated
 * copies, check the server settings, connect in passive mode, change folder, create the local
 * folder, then download each letter of kFetchOrder.
 */
#include "downloads/wholesalerfetch.h"

#include <QDir>

#include "downloads/pricelistfetch.h"
#include "downloads/wholesalerfiles.h"
#include "platform/ftp.h"
#include "platform/settings.h"

namespace downloads {

QString wholesalerFolder() {
    using platform::Key;
    using platform::Settings;
    const QString folder = Settings::text(Key::PriceListWholesalerFolder).trimmed();
    if (!folder.isEmpty()) return folder;
    // A blank webhost setting still gives "/quarenzo".
    return Settings::text(Key::SoftwareWebhostFolder).trimmed() + QStringLiteral("/quarenzo");
}

int fetchWholesalerFiles(platform::Ftp& ftp, const WholesalerFetch& request) {
    auto tell = [&](const QString& text) {
        if (request.status) request.status(text);
    };
    auto box = [&](const QString& text) {
        if (request.box) request.box(text);
    };
    // Its destructor disconnects on every return, including the early ones below.
    struct Closer {
        platform::Ftp& ftp;
        ~Closer() { ftp.disconnect(); }
    } closer{ftp};

    tell(fetchStatus::connecting);
    // Earlier copies go first, so the folder never holds another day's files after a fetch; the
    // other files of the folder (the centre's lists among them) stay.
    QDir local(request.localFolder);
    // The removal runs before the settings check, so even a run that cannot connect leaves no
    // dated copies behind.
    for (const QString& name : local.entryList(QDir::Files))
        if (wholesaler::isDatedName(name)) local.remove(name);

    if (const QString missing = missingServerSettings(ftp, request.settingsError);
        !missing.isEmpty()) {
        tell(missing);
        return 0;
    }
    ftp.setPassive(true);
    if (ftp.connect() != 1) {
        tell(ftp.withError(fetchStatus::connectFailed));
        return 0;
    }
    tell(fetchStatus::connected);
    // a missing folder must not fetch same-named files of the login folder
    if (ftp.changeFolder(request.remoteFolder) != 1) {
        tell(fetchStatus::fileFailed);
        box(ftp.lastError());
        return 0;
    }
    QDir().mkpath(request.localFolder);
    local.refresh();
    int arrived = 0;
    // A failed file does not stop the loop. The later letters are still tried, and each failure
    // gives its own status and box.
    for (char letter : wholesaler::kFetchOrder) {
        if (ftp.download(wholesaler::remoteName(letter, request.day),
                         local.filePath(wholesaler::localName(letter, request.day))) == 1) {
            ++arrived;
            continue;
        }
        tell(fetchStatus::fileFailed);
        box(ftp.lastError());
    }
    // With X missing, A, T and O arrive and arrived is 3, so the fetch returns 0 and the three
    // copies stay on disk.
    if (arrived != int(std::size(wholesaler::kFetchOrder))) return 0;
    ftp.disconnect();
    tell(fetchStatus::received);
    return 1;
}

}  // namespace downloads
