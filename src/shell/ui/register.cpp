#include "shell/ui/register.h"

#include "shell/ui/agg_software.h"
#include "shell/ui/back01.h"
#include "shell/ui/cli01.h"
#include "shell/ui/main.h"
#include "shell/ui/trxmanuale.h"

namespace shell {

void registerWindows() {
    // windows of other areas reach the main window by name (its list of pending order files)
    forms::registerForm<Main>("Main");
    forms::registerForm<back01>("back01");
    forms::registerForm<cli01>("cli01");
    forms::registerForm<agg_software>("agg_software");
    forms::registerForm<trxManuale>("trxManuale");
}

}  // namespace shell
