/*
 * Registers nine inventory window classes, each under a string name. Code elsewhere can then
 * create and show a window by that name.
 */
#include "inventory/ui/register.h"

#include "common/ui/forms.h"
#include "inventory/ui/acqinvsmo.h"
#include "inventory/ui/ord01a.h"
#include "inventory/ui/ord08a.h"
#include "inventory/ui/ord08b.h"
#include "inventory/ui/ord09.h"
#include "inventory/ui/prt01a.h"
#include "inventory/ui/trxinvent.h"
#include "inventory/ui/trxinvme2.h"
#include "inventory/ui/trxinvmet.h"

namespace inventory {

void registerWindows() {
    forms::registerForm<Ord09>("Ord09");
    forms::registerForm<ord08b>("ord08b");
    forms::registerForm<ord08a>("ord08a");
    forms::registerForm<Ord01A>("Ord01A");
    forms::registerForm<Trxinvent>("Trxinvent");
    forms::registerForm<Trxinvmet>("Trxinvmet");
    forms::registerForm<Trxinvme2>("Trxinvme2");
    forms::registerForm<acqinvsmo>("acqinvsmo");
    forms::registerForm<prt01a>("prt01a");
}

}  // namespace inventory
