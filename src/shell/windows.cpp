#include "shell/windows.h"

#include "shell/back01.h"
#include "shell/cli01.h"
#include "shell/main.h"

namespace shell {

void registerWindows() {
    Main::registerForm<back01>("back01");
    Main::registerForm<cli01>("cli01");
}

}  // namespace shell
