#pragma once
// Which outside tool of the handheld terminals a launcher starts.
#include <QString>

#include "platform/settings.h"

namespace terminals {

// The inventory download tool of the store's terminal reference: `riferi` (its characters 1-6,
// blank-padded) and `riferi2` (characters 8-11), compared exactly and with case: "METEOR" with
// "EACQ" -> tools/rsfter; "METEOR" with anything else -> tools/aggo; anything else -> tools/tcom.
platform::Key inventoryTool(const QString& riferi, const QString& riferi2);

}  // namespace terminals
