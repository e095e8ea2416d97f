#pragma once
// "Esporta" of the order editor: the order as a workbook, shown, and on confirmation sent to the
// software server.
#include "orders/orderstore.h"

namespace orders {

// Writes every line of the order into the store's workbook, shows it, asks, sends it. True when
// the workbook was sent (the editor then closes); every failure has been told to the user.
bool exportOrderCommand(const OrderKey& key);

}  // namespace orders
