#pragma once
// What a print tells the user once a document has ended.
#include "platform/printer.h"

namespace ui {

// How a failed print is told: "Stampa non riuscita (<printer or file>): <reason>", or the reason
// alone where the window's reason already says what failed.
enum class PrintFailure { NamingTarget, ReasonOnly };

// A failed print says why; a print saved as a PDF file says where; any other outcome says nothing.
void tellPrintOutcome(const platform::PrintOutcome& outcome,
                      PrintFailure failure = PrintFailure::NamingTarget);

}  // namespace ui
