/*
 * Binds each of the ten article windows to the name it is registered under, through
 * forms::registerForm, within registerWindows.
 */
#include "articles/ui/register.h"

#include "articles/ui/aggean.h"
#include "articles/ui/art03.h"
#include "articles/ui/art06.h"
#include "articles/ui/art06b.h"
#include "articles/ui/art08.h"
#include "articles/ui/prt02.h"
#include "articles/ui/prt05.h"
#include "articles/ui/trxart.h"
#include "articles/ui/trxart2.h"
#include "articles/ui/trxart3.h"

namespace articles {

void registerWindows() {
    forms::registerForm<art06>("art06");
    forms::registerForm<art06b>("art06b");
    forms::registerForm<art03>("art03");
    forms::registerForm<aggean>("aggean");
    forms::registerForm<art08>("art08");
    forms::registerForm<prt02>("prt02");
    // Each name is spelled exactly as its class, capitals included, so "Prt05" and the three
    // TrxArt names start upper-case while the others do not.
    forms::registerForm<Prt05>("Prt05");
    forms::registerForm<TrxArt>("TrxArt");
    forms::registerForm<TrxArt2>("TrxArt2");
    forms::registerForm<TrxArt3>("TrxArt3");
}

}  // namespace articles
