#pragma once
// What the two line-entry windows (quick entry, entry from the article list) share with the order
// editor: the order they add to and the editor's refresh after they added lines.
#include "orders/orderstore.h"

namespace orders {

// The order open in the editor; the context's order (w_anno, w_numero) when no editor is loaded.
OrderKey entryOrder();

// After lines up to number `lastLine` were added to `key`: the editor's page moves to the one that
// holds that line (w_primariga) and, when the editor holds that order, its lines and totals are
// refreshed (Data1, caltot, vedo). An editor that is not loaded is not loaded for this.
void refreshEditorAfterEntry(const OrderKey& key, qint32 lastLine);

}  // namespace orders
