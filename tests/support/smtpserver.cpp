/*
 * Turns the sink's options into command-line flags for scripts/smtpserver.py and reads back the
 * messages it took. Each message is a JSON file that the script writes into the temporary folder
 * m_out. received rereads that folder on every call, so it finds nothing until start has run and a
 * message has arrived.
 */
#include "support/smtpserver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace testing_go {

// Each refused recipient repeats the --refuse flag. The password is passed only with a non-empty
// user, so an empty user means the sink asks for no login.
quint16 SmtpServer::start(const QStringList& refuse, const QString& user, const QString& password) {
    QStringList args{"--out", m_out.path()};
    for (const QString& r : refuse) args << "--refuse" << r;
    if (!user.isEmpty()) args << "--user" << user << "--password" << password;
    return m_server.launch("smtpserver.py", args, "SMTP sink");
}

QList<ReceivedMail> SmtpServer::received() const {
    QList<ReceivedMail> out;
    const QDir dir(m_out.path());
    // Files are taken in name order, which stands for arrival order. A file that cannot be opened
    // is skipped. One that does not parse gives an empty object, and so a record of empty fields.
    for (const QString& name : dir.entryList({"*.json"}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        ReceivedMail m;
        m.from = o["from"].toString();
        for (const auto& v : o["to"].toArray()) m.to << v.toString();
        m.login = o["login"].toString();
        m.subject = o["subject"].toString();
        m.body = o["body"].toString();
        for (const auto& v : o["attachments"].toArray()) {
            m.attachmentNames << v.toObject()["name"].toString();
            // Attachment bytes travel as base64 text in the JSON and are decoded here. Names and
            // contents stay paired by index.
            m.attachments << QByteArray::fromBase64(v.toObject()["bytes"].toString().toLatin1());
        }
        out << m;
    }
    return out;
}

}  // namespace testing_go
