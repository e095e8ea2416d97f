/*
 * Puts the order's key and date in the shared context, unloads the editor, then shows the "trxord"
 * window.
 */
#include "orders/ui/transmitcommand.h"

#include "common/context.h"
#include "common/ui/forms.h"

namespace orders {

void transmitOrderCommand(Form* editor, const OrderKey& key, const QDateTime& date) {
    ModuleContext& c = ctx();
    c.w_anno = key.anno;
    c.w_numero = key.numero;
    c.w_data = date;
    editor->unloadMe();
    forms::showWindow(QStringLiteral("trxord"));
}

}  // namespace orders
