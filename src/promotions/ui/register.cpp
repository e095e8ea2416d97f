/*
 * Maps the window names "art16t" and "art19" to their form classes.
 */
#include "promotions/ui/register.h"

#include "common/ui/forms.h"
#include "promotions/ui/art16t.h"
#include "promotions/ui/art19.h"

namespace promotions {

void registerWindows() {
    forms::registerForm<art16t>("art16t");
    forms::registerForm<art19>("art19");
}

}  // namespace promotions
