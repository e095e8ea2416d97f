#pragma once
// Which outside tool of the handheld terminals a launcher starts.
#include <QString>
#include <optional>

#include "platform/settings.h"

namespace terminals {

// The inventory download tool of the store's terminal reference: `riferi` (its characters 1-6,
// blank-padded) and `riferi2` (characters 8-11), compared exactly and with case: "METEOR" with
// "EACQ" -> tools/rsfter; "METEOR" with anything else -> tools/aggo; anything else -> tools/tcom.
platform::Key inventoryTool(const QString& riferi, const QString& riferi2);

// The download tool of the store's terminal type (`w_terminale`), by its first characters,
// compared exactly and with case: "ECO486" -> tools/aggo, "PDT3100" -> tools/scarico, "C8000" ->
// tools/ir_read; any other type has none.
std::optional<platform::Key> downloadTool(const QString& terminale);
// The order download asked for while the store's record names no terminal type.
inline const char* const kNoTerminalTypeMessage =
    " Attenzione !!     Tipo Terminalino non impostato nei Dati Punto vendita ";

}  // namespace terminals
