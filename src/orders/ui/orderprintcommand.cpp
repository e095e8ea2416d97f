/*
 * Prints one order with either the editor's report or the older one. The prt01 notice is shown
 * only when the order has lines, and it is unloaded before the result is reported, whether or not
 * it was shown. A failed print on an order with no lines is shown as information rather than as an
 * error.
 */
#include "orders/ui/orderprintcommand.h"

#include "common/db.h"
#include "common/ui/msgbox.h"
#include "common/ui/printnotice.h"
#include "common/ui/ui.h"
#include "orders/orderprint.h"
#include "orders/ui/prt01.h"

namespace orders {

void printOrderCommand(const OrderKey& key, OrderReport report) {
    QString error;
    std::optional<platform::Database> db = db::mainOrTell();
    if (!db) return;
    const OrderPrintInput in = orderPrintInput(*db, key);
    const bool hasLines = lineCount(*db, key) > 0;
    if (hasLines) {
        if (prt01* notice = forms::show<prt01>()) ui::paintBeforeWork(notice);
    }
    platform::PrintJob job(QStringLiteral("Ordine"));
    platform::PrintOutcome outcome;
    const bool ok = report == OrderReport::Older ? printOlderOrder(*db, in, job, &outcome, &error)
                                                 : printOrder(*db, in, job, &outcome, &error);
    forms::unload<prt01>();
    if (!ok) {
        msg::show(error, hasLines ? msg::Icon::Critical : msg::Icon::Information);
        return;
    }
    ui::tellPrintOutcome(outcome, ui::PrintFailure::ReasonOnly);
}

}  // namespace orders
