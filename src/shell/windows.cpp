/*
 * Registers each window the main window can open, one registerForm call per form class, each under
 * a string equal to its class name.
 */
#include "shell/windows.h"

#include "articles/art06.h"
#include "articles/art06b.h"
#include "orders/ord01.h"
#include "orders/ord03.h"
#include "orders/ord04.h"
#include "shell/agg_software.h"
#include "shell/back01.h"
#include "shell/cli01.h"
#include "shell/main.h"
#include "shell/trxmanuale.h"

namespace shell {

void registerWindows() {
    // The strings match the class names exactly, including the capitals of Ord01 and Ord03.
    Main::registerForm<back01>("back01");
    Main::registerForm<cli01>("cli01");
    Main::registerForm<agg_software>("agg_software");
    Main::registerForm<trxManuale>("trxManuale");
    Main::registerForm<ord04>("ord04");
    Main::registerForm<Ord01>("Ord01");
    Main::registerForm<Ord03>("Ord03");
    Main::registerForm<art06>("art06");
    Main::registerForm<art06b>("art06b");
}

}  // namespace shell
