#pragma once
// The order editor's "Stampa": prints the whole order with the notice window shown meanwhile.
#include "orders/orderstore.h"

namespace orders {

// Tells the user when the order has no line or the print fails; says where a PDF went.
void printOrderCommand(const OrderKey& key);

}  // namespace orders
