/*
 * Keeps a server's host, port, login and connect bound for clients built on libcurl. Subclasses
 * build the URL with serverUrl, set it on each easy handle through setCommonOptions, and pass
 * texts through hidePassword before showing them. The free checks reject names and hosts that
 * could end a command or change the URL.
 */
#include "platform/curlclient.h"

#include <curl/curl.h>

#include <QRegularExpression>
#include <QUrl>
#include <mutex>

namespace platform {

bool hasControlChar(const QString& s) {
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
    return false;
}

bool validHost(const QString& host) {
    // A bracketed IPv6 address, a bare one with a colon, or letters, digits, dots, dashes and
    // underscores; "a@b", "a/b" or a space fail.
    static const QRegularExpression re(
        R"(^(\[[0-9A-Fa-f:.]+\]|[0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*|[A-Za-z0-9._-]+)$)");
    return re.match(host).hasMatch();
}

CurlClient::CurlClient(int port) : m_port(port) {
    static std::once_flag once;
    // Runs once per process, even when clients are made on several threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString CurlClient::serverUrl(const QString& scheme) const {
    const QString host =
        m_host.contains(':') && !m_host.startsWith('[') ? '[' + m_host + ']' : m_host;
    return QStringLiteral("%1://%2:%3").arg(scheme, host).arg(m_port);
}

// libcurl copies every text option, so the encoded texts may go when this returns.
void CurlClient::setCommonOptions(CURL* c, const QString& url, const char* protocols,
                                  int replySeconds, bool requireTls) const {
    curl_easy_setopt(c, CURLOPT_URL, url.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    if (!m_user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, m_user.toUtf8().constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, m_password.toUtf8().constData());
    }
    // The bound is kept in seconds, so 15 becomes 15000 ms.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(m_connectTimeout) * 1000L);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(replySeconds));
    if (requireTls) curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
}

QString CurlClient::hidePassword(QString text) const {
    if (m_password.isEmpty()) return text;
    text.replace(m_password, QStringLiteral("****"));
    // The password may appear URL-encoded as well, so "p@ss" is also hidden as "p%40ss".
    text.replace(QString::fromLatin1(QUrl::toPercentEncoding(m_password)), QStringLiteral("****"));
    return text;
}

bool CurlClient::credentialsHaveControlChar() const {
    return hasControlChar(m_user) || hasControlChar(m_password);
}

}  // namespace platform
