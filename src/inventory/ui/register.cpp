#include "inventory/ui/register.h"

#include "common/ui/forms.h"

namespace inventory {

void registerWindows() {}

}  // namespace inventory
