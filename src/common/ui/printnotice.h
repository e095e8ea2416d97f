#pragma once
// What a print tells the user once a document has ended.
#include "platform/printer.h"

namespace ui {

// A failed print says why; a print saved as a PDF file says where.
void tellPrintOutcome(const platform::PrintOutcome& outcome);

}  // namespace ui
