#include "terminals/ui/trxwce.h"

#include "terminals/scans.h"

namespace scans = terminals::scans;

// Uses the WCE texts and data file, reads additions as 40-byte Wce scan records and builds new
// orders with scans::acquireNewWce.
trxwce::trxwce(QWidget* parent)
    : TerminalFrame(parent,
                    scanMember(QStringLiteral("Trasferimento Dati da DATALOGIC WCE"),
                               QStringLiteral("Programma di acquisizione Dati da "
                                              "terminalino DATALOGIC WCE"),
                               scans::kWceFile, terminals::ScanModel::Wce, scans::acquireNewWce)) {}

platform::PrintOutcome trxwce::printNotFound(const QStringList& printed) {
    // Prints the codes that were not found in 12-point type, whatever size the printer currently
    // has.
    return terminals::printNotFound(printed, 12);
}
