#pragma once
// What the program's clients of a server over libcurl (FTP, mail) share: the server's address and
// login, the checks of what goes into a URL, and the options every request sets.
#include <curl/curl.h>

#include <QString>
#include <memory>

namespace platform {

// A control character in a name or credential would end a command on the wire.
bool hasControlChar(const QString& s);
// A host name, an IPv4 address or an IPv6 address, and nothing that could change the URL.
bool validHost(const QString& host);

// A libcurl easy handle, cleaned up (its open connection closed) when it goes.
struct CurlCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlHandle = std::unique_ptr<CURL, CurlCleanup>;

class CurlClient {
public:
    void setHost(const QString& host) { m_host = host; }
    QString host() const { return m_host; }
    void setPort(int port) { m_port = port; }
    int port() const { return m_port; }
    void setUser(const QString& user) { m_user = user; }
    QString user() const { return m_user; }
    // Write-only on purpose: nothing reads a password back out of the client.
    void setPassword(const QString& password) { m_password = password; }
    // Longest wait for reaching the server. Bounds below one second are taken as one: libcurl
    // reads 0 as "no bound".
    void setConnectTimeout(int seconds) { m_connectTimeout = atLeastOne(seconds); }
    int connectTimeout() const { return m_connectTimeout; }

protected:
    // Starts libcurl for the process the first time any client is made.
    explicit CurlClient(int port);

    static int atLeastOne(int seconds) { return seconds < 1 ? 1 : seconds; }
    // "<scheme>://<host>:<port>", an IPv6 address in brackets.
    QString serverUrl(const QString& scheme) const;
    // Sets on `curl` what every request of a client sets: the URL, the only protocols
    // it may follow, no signals, the login when there is a user, the bound on reaching the server
    // and on each reply, and TLS required when `requireTls`.
    void setCommonOptions(CURL* curl, const QString& url, const char* protocols, int replySeconds,
                          bool requireTls) const;
    // `text` with the password, in clear and URL-encoded, put out of sight.
    QString hidePassword(QString text) const;
    // A line break in a credential would smuggle a command onto the control connection.
    bool credentialsHaveControlChar() const;

private:
    QString m_host;
    int m_port;
    QString m_user;
    QString m_password;
    int m_connectTimeout = 15;
};

}  // namespace platform
