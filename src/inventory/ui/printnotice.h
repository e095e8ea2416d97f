#pragma once
// What the inventory prints tell the user once a document has ended.
#include "platform/printer.h"

namespace inventory {

// A failed print says why; a print saved as a PDF file says where.
void tellPrintOutcome(const platform::PrintOutcome& outcome);

}  // namespace inventory
