#pragma once
// The download of the distribution centre's price list and promotion files over one FTP session.
#include <QString>
#include <functional>
#include <optional>

namespace platform {
class Ftp;
}

namespace downloads {

// Texts of the download, as the status label shows them.
namespace fetchStatus {
inline const QString connecting = QStringLiteral("Mi sto connettendo al server....");
inline const QString connectFailed =
    QStringLiteral("Connessione al server non riuscita.Riprovare più tardi....");
inline const QString connected = QStringLiteral("Server Connesso....");
inline const QString list = QStringLiteral("Scarico il Listino....");
inline const QString listFailed =
    QStringLiteral("Scarico Listino non riuscito.Riprovare più tardi....");
inline const QString promotions = QStringLiteral("Scarico le promozioni .....");
inline const QString received = QStringLiteral("Files ricevuti.....");
// Host or user missing: they come from the sibling program's database.
inline const QString notConfigured = QStringLiteral(
    "Server listini non configurato: host e utente mancano nella tabella offtabrete di "
    "plano/dati.db");
// The sibling program's database could not be read; its reason follows on a line of its own.
inline const QString settingsUnread = QStringLiteral("Impostazioni del server listini non lette");
}  // namespace fetchStatus

// The status text when `ftp` cannot log on for want of its settings: why they could not be read
// (`settingsError`, with the reason on a line of its own), else that host or user is missing.
// Empty when it has both.
QString missingServerSettings(const platform::Ftp& ftp, const QString& settingsError);

// The two promotion files, fetched in this order and read by no part of the program.
inline const QString kPromotionFiles[] = {QStringLiteral("abiproquar.txt"),
                                          QStringLiteral("promoquar.txt")};

struct FetchRequest {
    bool list = true;        // fetch the price list of `listino`
    bool promotions = true;  // fetch the promotion files
    QString listino;         // a code without a price-list file fetches no list
    QString remoteFolder;    // empty: the folder the server logs the user into
    QString localFolder;     // native folder the files are stored in
    QString settingsError;   // why the server's host, user and password could not be read
};

struct FetchResult {
    qint32 esito = 0;  // 1 when every file asked for arrived (also when none was asked for)
    // Set when a promotion file failed: the FTP error text, for a message box.
    std::optional<QString> boxText;
};

// Connects with the host, user, password and settings `ftp` holds (passive mode), changes to the
// price-list folder and fetches the files asked for, telling each step through `status`. A folder
// the server refuses counts as a failed price-list transfer. The session is always closed.
FetchResult fetchPriceListFiles(platform::Ftp& ftp, const FetchRequest& request,
                                const std::function<void(const QString&)>& status);

}  // namespace downloads
