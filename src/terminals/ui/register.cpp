/*
 * Registers each terminal window with the forms registry under a string name, so that code such as
 * forms::showWindow can create the window from that name alone.
 */
#include "terminals/ui/register.h"

#include "common/ui/forms.h"
#include "terminals/ui/ord06.h"
#include "terminals/ui/ord06a.h"
#include "terminals/ui/ord06b.h"
#include "terminals/ui/ord06c.h"
#include "terminals/ui/ord07.h"
#include "terminals/ui/quelba.h"
#include "terminals/ui/trxc8000.h"
#include "terminals/ui/trxdl764.h"
#include "terminals/ui/trxmete2.h"
#include "terminals/ui/trxmetex.h"
#include "terminals/ui/trxpdt3100.h"
#include "terminals/ui/trxtelex.h"
#include "terminals/ui/trxwce.h"

namespace terminals {

// Thirteen windows are registered. Each string is the lookup name, so renaming one means changing
// every caller that opens that window by name.
void registerWindows() {
    forms::registerForm<Trxtelex>("Trxtelex");
    forms::registerForm<trxc8000>("trxc8000");
    forms::registerForm<trxpdt3100>("trxpdt3100");
    forms::registerForm<trxwce>("trxwce");
    forms::registerForm<quelba>("quelba");
    forms::registerForm<trxmetex>("trxmetex");
    forms::registerForm<trxmete2>("trxmete2");
    forms::registerForm<trxdl764>("trxdl764");
    forms::registerForm<Ord06>("Ord06");
    forms::registerForm<Ord06a>("Ord06a");
    forms::registerForm<Ord06b>("Ord06b");
    forms::registerForm<Ord06c>("Ord06c");
    forms::registerForm<Ord07>("Ord07");
}

}  // namespace terminals
