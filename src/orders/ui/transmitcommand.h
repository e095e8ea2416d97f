#pragma once
// The order editors' "Trasmetti Ordine": the editor closes and the transmission window opens on
// its order.
#include <QDateTime>

#include "orders/orderstore.h"

class Form;

namespace orders {

// The transmission window takes the order from the context when it is shown: `key` and `date` go
// there, `editor` unloads, then the window is shown by name.
void transmitOrderCommand(Form* editor, const OrderKey& key, const QDateTime& date);

}  // namespace orders
