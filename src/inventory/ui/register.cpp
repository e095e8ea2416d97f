#include "inventory/ui/register.h"

#include "common/ui/forms.h"
#include "inventory/ui/ord01a.h"
#include "inventory/ui/ord08b.h"
#include "inventory/ui/ord09.h"

namespace inventory {

void registerWindows() {
    forms::registerForm<Ord09>("Ord09");
    forms::registerForm<ord08b>("ord08b");
    forms::registerForm<Ord01A>("Ord01A");
}

}  // namespace inventory
