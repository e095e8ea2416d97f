#include "articles/ui/register.h"

#include "articles/ui/aggean.h"
#include "articles/ui/art03.h"
#include "articles/ui/art06.h"
#include "articles/ui/art06b.h"

namespace articles {

void registerWindows() {
    forms::registerForm<art06>("art06");
    forms::registerForm<art06b>("art06b");
    forms::registerForm<art03>("art03");
    forms::registerForm<aggean>("aggean");
}

}  // namespace articles
