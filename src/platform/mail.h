#pragma once
// Sending a message with one attachment to one recipient through an SMTP server, over libcurl.
//
// A send blocks until it ends, but never longer than its bounds. The password travels only through
// libcurl's password option: it never appears in an error text, and nothing reads it back.
#include <QString>

#include "platform/curlclient.h"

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

class Mail : public CurlClient {
public:
    Mail();

    void setTls(MailTls tls) { m_tls = tls; }
    MailTls tls() const { return m_tls; }
    // Longest wait for a server reply, and for the whole send (seconds).
    void setTimeout(int seconds) { m_timeout = atLeastOne(seconds); }

    // Sends `m`. 0 when the server took the message; any other value when not, with `errorText`
    // saying why (a missing setting or address, a missing attachment, the server's refusal).
    int send(const MailMessage& m, QString& errorText) const;

private:
    MailTls m_tls = MailTls::StartTls;
    int m_timeout = 120;
};

}  // namespace platform
