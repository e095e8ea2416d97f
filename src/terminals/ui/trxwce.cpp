#include "terminals/ui/trxwce.h"

#include "terminals/scans.h"

namespace scans = terminals::scans;

namespace {

terminals::TerminalFrame::Member member() {
    auto m = terminals::TerminalFrame::scanMember(
        QStringLiteral("Trasferimento Dati da DATALOGIC WCE"),
        QStringLiteral("Programma di acquisizione Dati da terminalino DATALOGIC WCE"),
        scans::kWceFile, terminals::ScanModel::Wce, scans::acquireNewWce);
    m.notFoundFontSize = 12;
    return m;
}

}  // namespace

trxwce::trxwce(QWidget* parent) : TerminalFrame(parent, member()) {}
