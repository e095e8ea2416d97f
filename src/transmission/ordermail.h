#pragma once
// The order sent by mail: one message per address of the store record (the main recipient, then
// the two further ones), the order's file attached, and the order marked transmitted once the main
// recipient has it. Every outcome is a line of the caller's log; nothing is shown.
#include <QDateTime>
#include <QString>
#include <functional>

#include "orders/orderstore.h"
#include "platform/database.h"

namespace platform {
class Mail;
}

namespace transmission {

inline const char* const kMailNotSent = "ATTENZIONE.... L'ORDINE NON E' STATO INVIATO";

// "Ordine nr. <numero>  <store name in 35 characters>".
QString orderMailSubject(qint32 numero, const QString& storeName);
// "Questo ordine è stato inviato dal cliente <name 35> In data dd/mm/yyyy  alle ore hh:mm:ss".
QString orderMailBody(const QString& storeName, const QDateTime& when);

// Gives `mail` the server of the settings (mail/host, else the store's `server`; mail/port,
// mail/user, else the sender; mail/tls) and the store's password for this call. Returns an empty
// text, or the line to log when the mail cannot be sent at all.
QString configureMail(platform::Mail& mail, const QString& storeServer, const QString& sender,
                      const QString& storedPassword);

// Reads the store's mail fields afresh (row 1 of `clienti`; an empty field is empty, whatever an
// earlier call read), sends the order `key`, and logs each outcome through `log`. `attachment`
// gives the native path of the file to attach; it is asked again before each message.
void sendOrderMail(const platform::Database& db, const orders::OrderKey& key,
                   const std::function<QString()>& attachment,
                   const std::function<void(const QString&)>& log);

}  // namespace transmission
