/*
 * Maps the store's terminal reference and terminal type to the settings key of the outside tool a
 * launcher starts.
 */
#include "terminals/tools.h"

namespace terminals {

platform::Key inventoryTool(const QString& riferi, const QString& riferi2) {
    if (riferi != QLatin1String("METEOR")) return platform::Key::ToolTcom;
    return riferi2 == QLatin1String("EACQ") ? platform::Key::ToolRsfter : platform::Key::ToolAggo;
}

std::optional<platform::Key> downloadTool(const QString& terminale) {
    // Only a prefix is compared, so a longer type that begins with one of these names maps the
    // same way.
    if (terminale.startsWith(QLatin1String("ECO486"))) return platform::Key::ToolAggo;
    if (terminale.startsWith(QLatin1String("PDT3100"))) return platform::Key::ToolScarico;
    if (terminale.startsWith(QLatin1String("C8000"))) return platform::Key::ToolIrRead;
    return std::nullopt;
}

}  // namespace terminals
