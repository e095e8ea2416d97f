#pragma once
// An SMTP sink on 127.0.0.1 for the length of a test (scripts/smtpserver.py over aiosmtpd): every
// message it takes is kept as a record the test can read back.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/scriptserver.h"

namespace testing_go {

struct ReceivedMail {
    QString from;
    QStringList to;
    QString login;  // empty when the sink asked for none
    QString subject;
    QString body;
    QStringList attachmentNames;
    QList<QByteArray> attachments;
};

class SmtpServer {
public:
    // Starts the sink; `refuse` are recipients it answers 550; a non-empty `user` makes it ask for
    // that login and password. Returns the port, 0 (and a failed test) when it did not come up.
    quint16 start(const QStringList& refuse = {}, const QString& user = {},
                  const QString& password = {});
    quint16 port() const { return m_server.port(); }
    // The messages taken so far, in arrival order.
    QList<ReceivedMail> received() const;

private:
    QTemporaryDir m_out;
    ScriptServer m_server;
};

}  // namespace testing_go
