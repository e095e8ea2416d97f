#include "downloads/ui/register.h"

#include "common/ui/forms.h"

namespace downloads {

void registerWindows() {}

}  // namespace downloads
