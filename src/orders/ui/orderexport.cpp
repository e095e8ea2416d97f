/*
 * Exports one order. It fills the order workbook from the template at a path built from the
 * context's w_codfat, shows it, asks for confirmation, checks that the file is still there, and
 * sends it. The transfer outcome is stored in w_ftp_esito and reported with a message of its own.
 * Only a completed transfer returns true.
 */
#include "orders/ui/orderexport.h"

#include <QFileInfo>

#include "common/context.h"
#include "common/db.h"
#include "common/ui/msgbox.h"
#include "orders/orderworkbook.h"
#include "platform/ftp.h"
#include "platform/settings.h"
#include "platform/workbook.h"

namespace orders {

namespace {
const QString kTitle = QStringLiteral("Tuvo");
}

bool exportOrderCommand(const OrderKey& key) {
    QString error;
    std::optional<platform::Database> db = db::main(&error);
    const QString path = orderWorkbookPath(ctx().w_codfat);
    // The filled workbook is saved before anything else, so what is sent is the order.
    if (!db || !writeOrderWorkbook(*db, key, orderWorkbookTemplate(), path, &error)) {
        msg::show(error, msg::Icon::Critical, kTitle);
        return false;
    }
    // Failing to show the workbook only warns; the user can still confirm and send it.
    if (!platform::showWorkbook(path, &error)) msg::show(error, msg::Icon::Warning, kTitle);

    if (!msg::askYesNo(QStringLiteral("Sei sicuro di voler trasmettere l'ordine ?"), kTitle,
                       msg::Icon::None, 1))
        return false;
    // The file is looked for again after the question, since it was handed to a viewer and time
    // has passed.
    if (!QFileInfo::exists(path)) {
        msg::show(QStringLiteral("ATTENZIONE !!! File ordine non esiste ...."), msg::Icon::Critical,
                  kTitle);
        return false;
    }
    const TransferResult sent = sendOrderWorkbook(path);
    // Done stores 1 and Failed stores 0. MissingSetting and NoConnection store the transfer's
    // connectResult instead.
    ctx().w_ftp_esito = sent.outcome == Transfer::Done
                            ? 1
                            : (sent.outcome == Transfer::Failed ? 0 : sent.connectResult);
    switch (sent.outcome) {
        case Transfer::Done:
            msg::show(QStringLiteral("FILE INVIATO CON SUCCESSO"), msg::Icon::Information, kTitle);
            return true;
        case Transfer::MissingSetting:
            msg::show(platform::Settings::missing(sent.detail), msg::Icon::Warning);
            return false;
        case Transfer::NoConnection:
            msg::show(
                platform::withReason(
                    QStringLiteral("ATTENZIONE !!! CONNESSIONE NON DISPONIBILE ...."), sent.detail),
                msg::Icon::Critical, QStringLiteral("Plano"));
            return false;
        case Transfer::Failed:
            msg::show(
                platform::withReason(QStringLiteral("ATTENZIONE !!! Invio file non riuscito ...."),
                                     sent.detail),
                msg::Icon::Critical, kTitle);
            return false;
    }
    return false;
}

}  // namespace orders
