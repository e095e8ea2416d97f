#include "terminals/tools.h"

namespace terminals {

platform::Key inventoryTool(const QString& riferi, const QString& riferi2) {
    if (riferi != QLatin1String("METEOR")) return platform::Key::ToolTcom;
    return riferi2 == QLatin1String("EACQ") ? platform::Key::ToolRsfter : platform::Key::ToolAggo;
}

}  // namespace terminals
