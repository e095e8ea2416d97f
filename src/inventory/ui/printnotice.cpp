/*
 * Shows a failed print's error as critical; a print saved as a PDF reports the file it went to.
 * Any other successful print shows nothing.
 */
#include "inventory/ui/printnotice.h"

#include "common/ui/msgbox.h"

namespace inventory {

void tellPrintOutcome(const platform::PrintOutcome& outcome) {
    if (!outcome.ok())
        msg::show(outcome.error, msg::Icon::Critical);
    else if (outcome.kind == platform::PrintOutcome::Kind::PdfFile)
        msg::show(QStringLiteral("Stampa salvata nel file %1").arg(outcome.target),
                  msg::Icon::Information);
}

}  // namespace inventory
