#pragma once
// An FTP client over libcurl with the operations and 1/0 results the windows rely on.
//
// Every operation blocks until it ends, but never longer than its bounds: the connect timeout
// covers reaching the server and its greeting, the stall timeout any wait for a reply or for
// transfer progress. A transfer that keeps moving data runs as long as it needs. Credentials travel
// only through libcurl's user and password options and never appear in lastError().
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "platform/curlclient.h"

namespace platform {

struct FtpTransfer;

// The ending of the temporary name an upload travels under.
inline constexpr char kPartialSuffix[] = ".part";

// `message` and, on a line of its own, `reason` when there is one.
QString withReason(const QString& message, const QString& reason);

struct FtpEntry {
    QString name;
    qint64 size = -1;    // -1 when the server does not say
    QDateTime modified;  // UTC; invalid when the server does not say
    bool folder = false;
};

class Ftp : public CurlClient {
public:
    Ftp();
    ~Ftp();
    Ftp(const Ftp&) = delete;
    Ftp& operator=(const Ftp&) = delete;

    // Called again and again while any operation runs, at least once a second and at most every
    // few hundredths of a second: the program's windows paint there. Set once at start.
    static void setWaitListener(std::function<void()> listener);

    void setPassive(bool on) { m_passive = on; }
    bool passive() const { return m_passive; }
    // Explicit FTPS: the login and every transfer are refused unless the server switches to TLS.
    void setTls(bool on) { m_tls = on; }
    bool tls() const { return m_tls; }
    // Longest wait for a server reply, and longest time a transfer may move no byte. The reply
    // after an upload is awaited from the moment its data stops moving.
    void setStallTimeout(int seconds) { m_stallTimeout = atLeastOne(seconds); }
    int stallTimeout() const { return m_stallTimeout; }

    // A setting the connection needs could not be read: connect() then fails with this text
    // without reaching the server. Empty: none.
    void setSettingsError(const QString& text) { m_settingsError = text; }
    QString settingsError() const { return m_settingsError; }
    // `message` and, on a line of its own, why the last operation failed (lastError()) when it
    // did: a setting that cannot be read, a refused login, a missing folder ...
    QString withError(const QString& message) const { return withReason(message, m_lastError); }

    // Logs in with the properties above (closing any earlier connection first). The remote
    // folder becomes the one the server puts the user in. 1 = connected, 0 = failed.
    int connect();
    bool isConnected() const { return m_connected; }
    // Ends the session; harmless when not connected.
    void disconnect();

    // Makes `folder` the current remote folder: "/x" from the server's top, anything else from the
    // current folder ("a/b", ".."). 0 when the folder does not exist; the current folder then
    // stays.
    int changeFolder(const QString& folder);
    QString currentFolder() const { return m_folder; }

    // Fetches `remoteName` (in the current folder) into the native `localPath`. The file appears
    // only when it has arrived whole; a failed transfer leaves an earlier file of that name as it
    // was.
    int download(const QString& remoteName, const QString& localPath);
    // Fetches every file of the current folder whose name matches the wildcard `pattern` (no case
    // distinction) into `localFolder`, each under its remote name. Names that would not stay inside
    // `localFolder` are skipped. Returns how many files arrived; 0 when none matched or any failed.
    int downloadMatching(const QString& pattern, const QString& localFolder);
    // Stores the native file `localPath` as `remoteName` in the current folder. The file travels
    // as `remoteName` + kPartialSuffix and, once whole, is renamed to `remoteName` over an earlier
    // file of that name: a peer collecting it by name never meets half a file, and the earlier
    // file stays until the new one replaces it. A server that takes the name to rename from but
    // refuses the new name (RNTO) has the earlier file deleted and the rename made again, so the
    // name is missing for that moment. Where the temporary name or renaming is refused (or that
    // second rename fails), the file is stored straight under `remoteName`, where a peer may meet
    // it half-sent, and the temporary file is deleted when the server allows; that store cut
    // short has the half-sent file deleted, or lastError() says the server may keep it. A
    // transfer to the temporary name that fails has that file deleted and leaves the earlier
    // file as it was.
    int upload(const QString& localPath, const QString& remoteName);
    int deleteFile(const QString& remoteName);

    // Reads the entries of the current folder into entries(), in the server's order.
    int list();
    const QList<FtpEntry>& entries() const { return m_entries; }

    // Why the last operation failed, in Italian, with the server's refusal line after it when
    // there is one; empty after a success.
    QString lastError() const { return m_lastError; }

private:
    QString absolute(const QString& path) const;
    QString url(const QString& absolutePath, bool folder) const;
    bool perform(FtpTransfer& t, const QString& what);
    bool fail(const QString& text);
    bool checkConnected();
    bool readyFor(const QString& remoteName);
    bool listWith(bool mlsd, QList<FtpEntry>& out);
    QString scrub(QString text) const;

    bool m_passive = true;
    bool m_tls = false;
    int m_stallTimeout = 60;
    QString m_settingsError;

    CurlHandle m_curl;  // kept between operations so the control connection is reused
    bool m_connected = false;
    bool m_mlsd = true;  // cleared once the server refuses MLSD: LIST is read instead
    QString m_loginFolder;
    QString m_folder;
    QList<FtpEntry> m_entries;
    QString m_lastError;
};

}  // namespace platform
