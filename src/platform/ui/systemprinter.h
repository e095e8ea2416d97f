#pragma once
// The machine's printers, reached through Qt Print Support (which needs widgets): the program
// registers the default printer with the printer layer at start, and the windows list the printers.
#include <QStringList>

namespace platform {

// Lets an ended print job reach the system's default printer (PrintJob::setDefaultPrinter); the
// program and the tests call it once at start.
void useSystemPrinter();
// The names of the printers installed on this machine, in the system's order.
QStringList installedPrinters();

}  // namespace platform
