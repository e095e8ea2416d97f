#include "terminals/ui/register.h"

#include "common/ui/forms.h"

namespace terminals {

void registerWindows() {}

}  // namespace terminals
