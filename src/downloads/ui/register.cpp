/*
 * Registers the four download windows under the names that forms::showWindow and unloadWindow use;
 * TrxLic, for one, opens "TrxLis".
 */
#include "downloads/ui/register.h"

#include "common/ui/forms.h"
#include "downloads/ui/trxfat.h"
#include "downloads/ui/trxlic.h"
#include "downloads/ui/trxlis.h"
#include "downloads/ui/trxlis2.h"

namespace downloads {

void registerWindows() {
    forms::registerForm<TrxLis2>("TrxLis2");
    forms::registerForm<TrxLis>("TrxLis");
    forms::registerForm<Trxfat>("Trxfat");
    forms::registerForm<TrxLic>("TrxLic");
}

}  // namespace downloads
