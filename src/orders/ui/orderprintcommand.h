#pragma once
// The order editor's "Stampa": prints the whole order with the notice window shown meanwhile.
#include "orders/orderstore.h"

namespace orders {

enum class OrderReport { Editor, Older };
// Tells the user when the order has no line or the print fails; says where a PDF went.
void printOrderCommand(const OrderKey& key, OrderReport report = OrderReport::Editor);

}  // namespace orders
