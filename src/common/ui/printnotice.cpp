/*
 * Turns a finished print's outcome into at most one plain box through msg::show: a critical box
 * with the reason, optionally naming the printer or file, or an information box giving the PDF's
 * path.
 */
#include "common/ui/printnotice.h"

#include "common/ui/msgbox.h"

namespace ui {

void tellPrintOutcome(const platform::PrintOutcome& outcome, PrintFailure failure) {
    // An outcome that is neither Failed nor PdfFile matches neither branch and shows no box.
    if (outcome.kind == platform::PrintOutcome::Kind::Failed)
        msg::show(
            failure == PrintFailure::ReasonOnly
                ? outcome.error
                : QStringLiteral("Stampa non riuscita (%1): %2").arg(outcome.target, outcome.error),
            msg::Icon::Critical);
    else if (outcome.kind == platform::PrintOutcome::Kind::PdfFile)
        msg::show(QStringLiteral("Stampa salvata nel file %1").arg(outcome.target),
                  msg::Icon::Information);
}

}  // namespace ui
