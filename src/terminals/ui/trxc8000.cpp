#include "terminals/ui/trxc8000.h"

#include "terminals/c8000.h"

namespace c8000 = terminals::c8000;

namespace {

terminals::TerminalFrame::Member member() {
    auto m = terminals::TerminalFrame::modelMember(
        QStringLiteral("Trasferimento Dati da DATALOGIC WCE"),
        QStringLiteral("Programma di acquisizione Dati da terminalino CIPHERLAB 8000"),
        c8000::kDataFile, c8000::acquireNew, c8000::acquireAdd);
    m.notFoundFontSize = 12;
    // this model's window keeps "Ultimo ordine" disabled and its numbers as proposed
    m.lastOrderEnabled = false;
    m.numbersEditable = false;
    return m;
}

}  // namespace

trxc8000::trxc8000(QWidget* parent) : TerminalFrame(parent, member()) {}
