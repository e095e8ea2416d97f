/*
 * Prints a document on the machine's default printer through Qt Print Support, registers that as
 * the printer layer's default, and lists the installed printers' names.
 */
#include "platform/ui/systemprinter.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "platform/printer.h"

namespace platform {
namespace {

// No outcome when the machine has no default printer; otherwise Failed or Printer, each naming the
// printer.
std::optional<PrintOutcome> printOnDefault(const PrintDocument& doc) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return std::nullopt;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(doc.name);
    printer.setFullPage(false);
    // A render that returns true can still leave the printer in its error state, so both are
    // checked.
    if (!PrintJob::render(doc.pages, printer) || printer.printerState() == QPrinter::Error)
        return PrintOutcome{
            PrintOutcome::Kind::Failed, info.printerName(),
            QString("Stampa non riuscita sulla stampante %1").arg(info.printerName())};
    return PrintOutcome{PrintOutcome::Kind::Printer, info.printerName(), {}};
}

}  // namespace

void useSystemPrinter() { PrintJob::setDefaultPrinter(printOnDefault); }

QStringList installedPrinters() { return QPrinterInfo::availablePrinterNames(); }

}  // namespace platform
