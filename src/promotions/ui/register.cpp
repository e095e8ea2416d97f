#include "promotions/ui/register.h"

#include "common/ui/forms.h"

namespace promotions {

void registerWindows() {}

}  // namespace promotions
