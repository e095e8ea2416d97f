#pragma once
// The inventory editor's name for the print notice: a failure told by its reason alone.
#include "common/ui/printnotice.h"

namespace inventory {

inline void tellPrintOutcome(const platform::PrintOutcome& outcome) {
    ui::tellPrintOutcome(outcome, ui::PrintFailure::ReasonOnly);
}

}  // namespace inventory
