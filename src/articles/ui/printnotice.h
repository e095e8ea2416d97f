#pragma once
// What the article prints tell the user once a document has ended.
#include "platform/printer.h"

namespace articles {

// A failed print says why; a print saved as a PDF file says where.
void tellPrintOutcome(const platform::PrintOutcome& outcome);

}  // namespace articles
