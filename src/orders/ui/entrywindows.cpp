/*
 * Links the line-entry windows to the order editor ord02. entryOrder prefers the editor's order to
 * the context's, and refreshEditorAfterEntry sets the page and redraws the editor.
 */
#include "orders/ui/entrywindows.h"

#include "common/context.h"
#include "common/ui/forms.h"
#include "orders/orderlines.h"
#include "orders/ui/ord02.h"

namespace orders {

OrderKey entryOrder() {
    if (const ord02* editor = forms::instance<ord02>()) return editor->orderKey();
    return {ctx().w_anno, ctx().w_numero};
}

void refreshEditorAfterEntry(const OrderKey& key, qint32 lastLine) {
    // w_primariga is set even when no editor is loaded or the editor shows another order.
    ctx().w_primariga = qint16(pageOf(lastLine));
    ord02* editor = forms::instance<ord02>();
    if (!editor || !(editor->orderKey() == key)) return;
    editor->Data1()->refresh();
    editor->caltot();
    editor->vedo();
}

}  // namespace orders
