#include "transmission/ui/register.h"

#include "common/ui/forms.h"

namespace transmission {

void registerWindows() {}

}  // namespace transmission
