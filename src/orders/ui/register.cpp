#include "orders/ui/register.h"

#include "orders/ui/art07.h"
#include "orders/ui/lis06b.h"
#include "orders/ui/ord01.h"
#include "orders/ui/ord02.h"
#include "orders/ui/ord02p.h"
#include "orders/ui/ord03.h"
#include "orders/ui/ord04.h"
#include "orders/ui/prt01.h"

namespace orders {

void registerWindows() {
    forms::registerForm<ord04>("ord04");
    forms::registerForm<Ord01>("Ord01");
    forms::registerForm<Ord03>("Ord03");
    forms::registerForm<art07>("art07");
    forms::registerForm<prt01>("prt01");
    forms::registerForm<lis06b>("lis06b");
    // nothing in the program opens the older editor; a caller sets the context as for ord02
    forms::registerForm<ord02p>("ord02p");
    // the editor opens on the order of the context (w_anno, w_numero)
    forms::registerWindow("ord02",
                          forms::Entry{[] { return static_cast<Form*>(ord02::open()); },
                                       [] { forms::unload<ord02>(); },
                                       [] { return static_cast<Form*>(forms::instance<ord02>()); },
                                       [] { return static_cast<Form*>(forms::load<ord02>()); }});
}

}  // namespace orders
