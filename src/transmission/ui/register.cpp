#include "transmission/ui/register.h"

#include "common/ui/forms.h"
#include "transmission/ui/arc03.h"
#include "transmission/ui/arc04.h"
#include "transmission/ui/trxord.h"
#include "transmission/ui/trxvar.h"

namespace transmission {

void registerWindows() {
    // shown for the open order of the context (w_anno, w_numero, w_data), which it keeps
    forms::registerWindow(
        "trxord", forms::Entry{[] { return static_cast<Form*>(trxord::showForOpenOrder()); },
                               [] { forms::unload<trxord>(); },
                               [] { return static_cast<Form*>(forms::instance<trxord>()); },
                               [] { return static_cast<Form*>(forms::load<trxord>()); }});
    forms::registerForm<Trxvar>("Trxvar");
    forms::registerForm<arc03>("arc03");
    forms::registerForm<arc04>("arc04");
}

}  // namespace transmission
