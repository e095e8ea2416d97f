/*
 * Sends an order by mail. sendOrderMail reads the store's row 1 of `clienti`, and configureMail
 * sets the server and credentials on a platform::Mail. One message goes to `postad`. Only if that
 * succeeds is the order flagged in `testa` and copies sent to the addresses in `telefono1` and
 * `telefono2`. The shared module context is written: w_codcliente is set to 1, and w_dsccliente is
 * set when the store has a name. Every failure is logged together with kMailNotSent.
 */
#include "transmission/ordermail.h"

#include <QSqlRecord>

#include "common/clock.h"
#include "common/context.h"
#include "platform/mail.h"
#include "platform/settings.h"
#include "shell/secret.h"

namespace transmission {
namespace {

QString fieldText(const QSqlRecord& r, const char* name) {
    const QVariant v = r.value(QLatin1String(name));
    // Fields are trimmed, but `passm` is read untrimmed.
    return v.isNull() ? QString() : v.toString().trimmed();
}

}  // namespace

QString orderMailSubject(qint32 numero, const QString& storeName) {
    // Example: numero 12 gives "Ordine nr. 12  " followed by the 35-character store name.
    return QStringLiteral("Ordine nr. ") + QString::number(numero) + QStringLiteral("  ") +
           FixedText<35>(storeName).str();
}

QString orderMailBody(const QString& storeName, const QDateTime& when) {
    return QStringLiteral("Questo ordine è stato inviato dal cliente ") +
           FixedText<35>(storeName).str() + QStringLiteral(" In data ") +
           when.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  alle ore ") +
           when.toString(QStringLiteral("HH:mm:ss"));
}

QString configureMail(platform::Mail& mail, const QString& storeServer, const QString& sender,
                      const QString& storedPassword) {
    using platform::Key;
    using platform::Settings;
    // The settings' host wins, and the store's server is only a fallback. When both are blank,
    // nothing is set on `mail`.
    QString host = Settings::text(Key::MailHost).trimmed();
    if (host.isEmpty()) host = storeServer.trimmed();
    if (host.isEmpty()) return Settings::missing(Key::MailHost);
    // Port and TLS are checked before anything is applied, so any refusal leaves `mail` untouched.
    for (Key k : {Key::MailPort, Key::MailTls})
        if (const QString problem = Settings::problem(k); !problem.isEmpty()) return problem;
    QString user = Settings::text(Key::MailUser).trimmed();
    if (user.isEmpty()) user = sender;
    QString error;
    // The stored password is revealed on each call, and a failure stops the send with the reason.
    const auto password = shell::secret::reveal(storedPassword, &error);
    if (!password)
        return QStringLiteral("La password della posta non si può leggere: %1").arg(error);
    mail.setHost(host);
    mail.setPort(Settings::number(Key::MailPort));
    mail.setUser(user);
    mail.setPassword(*password);
    mail.setTls(platform::mailTlsFromText(Settings::text(Key::MailTls)));
    return {};
}

void sendOrderMail(const platform::Database& db, const orders::OrderKey& key,
                   const std::function<QString()>& attachment,
                   const std::function<void(const QString&)>& log) {
    const QString notSent = QString::fromUtf8(kMailNotSent);
    ModuleContext& c = ctx();
    c.w_codcliente = 1;
    QString err;
    const auto store =
        db.first(QStringLiteral("SELECT * FROM clienti WHERE codcliente = 1"), {}, &err);
    if (!err.isEmpty()) {
        log(err);
        log(notSent + ' ');
        return;
    }
    QString postad, further1, further2, postam, server, passm;
    if (store) {
        const QString name = fieldText(*store, "dsccliente");
        // A blank name leaves the context's earlier name in place, and that name is used for
        // subject and body.
        if (!name.isEmpty()) c.w_dsccliente = name;
        postad = fieldText(*store, "postad");
        further1 = fieldText(*store, "telefono1");
        further2 = fieldText(*store, "telefono2");
        postam = fieldText(*store, "postam");
        server = fieldText(*store, "server");
        passm = store->value("passm").isNull() ? QString() : store->value("passm").toString();
    }

    platform::Mail mail;
    const QString problem = configureMail(mail, server, postam, passm);
    if (!problem.isEmpty()) {
        log(problem);
        log(notSent + ' ');
        return;
    }
    const QString storeName = c.w_dsccliente.trimmed();
    platform::MailMessage m;
    m.from = postam;
    m.subject = orderMailSubject(key.numero, storeName);
    m.body = orderMailBody(storeName, clock_::now());
    // `attachment` is called again before each message, so every send uses the path as it is at
    // that moment.
    auto sendTo = [&](const QString& to, QString& error) {
        m.to = to;
        m.attachment = attachment();
        return mail.send(m, error);
    };

    QString error;
    // When the main address fails, nothing is flagged and the further addresses are not tried.
    if (sendTo(postad, error) != 0) {
        log(error);
        log(notSent + ' ');
        return;
    }
    // The flag follows the main send alone, whatever the further addresses do. A failed update is
    // only logged, and sending goes on.
    if (!db.exec(QStringLiteral("UPDATE testa SET fl3ts = 'T' WHERE numero = ? AND anno = ?"),
                 {key.numero, key.anno}, &err))
        log(err);
    if (!further1.isEmpty()) {
        if (sendTo(further1, error) == 0) {
            log(QStringLiteral("L'ordine  è  stato inviato al seguente indirizzo ") + further1);
        } else {
            log(error);
            log(notSent);
        }
    }
    if (!further2.isEmpty()) {
        if (sendTo(further2, error) == 0) {
            log(QStringLiteral("L'ORDINE  E  STATO INVIATO AL SEGUENTE INDIRIZZO ") + further2);
        } else {
            log(error);
            log(notSent + ' ');
        }
    }
    // Reached whenever the main send succeeded, so the main address is always the last line
    // logged.
    log(QStringLiteral("L'ORDINE  E  STATO INVIATO AL SEGUENTE INDIRIZZO ") + postad);
}

}  // namespace transmission
