#include "shell/ui/register.h"

#include "shell/ui/agg_software.h"
#include "shell/ui/back01.h"
#include "shell/ui/cli01.h"
#include "shell/ui/trxmanuale.h"

namespace shell {

void registerWindows() {
    forms::registerForm<back01>("back01");
    forms::registerForm<cli01>("cli01");
    forms::registerForm<agg_software>("agg_software");
    forms::registerForm<trxManuale>("trxManuale");
}

}  // namespace shell
