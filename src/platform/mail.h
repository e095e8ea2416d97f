#pragma once
// Sending a message with one attachment to one recipient through an SMTP server, over libcurl.
//
// A send blocks until it ends, but never longer than its bounds. The password travels only through
// libcurl's password option: it never appears in an error text, and nothing reads it back.
#include <QString>

namespace platform {

// How the connection is protected: STARTTLS required, TLS from the first byte (smtps), or none.
enum class MailTls { None, StartTls, Smtps };

// "none", "starttls", "smtps" (any case, blanks around); anything else is STARTTLS, the safe one.
MailTls mailTlsFromText(const QString& text);

struct MailMessage {
    QString from;
    QString to;
    QString subject;     // sent whole, blanks at its ends included
    QString body;        // plain text
    QString attachment;  // native path of the file attached under its own name
};

class Mail {
public:
    Mail();

    void setHost(const QString& host) { m_host = host; }
    QString host() const { return m_host; }
    void setPort(int port) { m_port = port; }
    int port() const { return m_port; }
    void setUser(const QString& user) { m_user = user; }
    QString user() const { return m_user; }
    // Write-only on purpose.
    void setPassword(const QString& password) { m_password = password; }
    void setTls(MailTls tls) { m_tls = tls; }
    MailTls tls() const { return m_tls; }
    // Longest wait for the server to answer the connection, and for the whole send (seconds).
    void setConnectTimeout(int seconds) { m_connectTimeout = seconds < 1 ? 1 : seconds; }
    void setTimeout(int seconds) { m_timeout = seconds < 1 ? 1 : seconds; }

    // Sends `m`. 0 when the server took the message; any other value when not, with `errorText`
    // saying why (a missing setting or address, a missing attachment, the server's refusal).
    int send(const MailMessage& m, QString& errorText) const;

private:
    QString scrub(QString text) const;

    QString m_host;
    int m_port = 25;
    QString m_user;
    QString m_password;
    MailTls m_tls = MailTls::StartTls;
    int m_connectTimeout = 15;
    int m_timeout = 120;
};

}  // namespace platform
