#include "terminals/ui/trxc8000.h"

#include "terminals/c8000.h"

namespace c8000 = terminals::c8000;
using terminals::TerminalFrame;

namespace {

TerminalFrame::Member member() {
    TerminalFrame::Member m;
    m.caption = QStringLiteral("Trasferimento Dati da DATALOGIC WCE");
    m.heading = QStringLiteral("Programma di acquisizione Dati da terminalino CIPHERLAB 8000");
    m.exitCaption = QStringLiteral("Uscita");
    m.dataFile = QString::fromLatin1(c8000::kDataFile);
    m.acquireNew = c8000::acquireNew;
    m.acquireAdd = c8000::acquireAdd;
    m.notFoundFontSize = 12;
    // this model's window keeps "Ultimo ordine" disabled and its numbers as proposed
    m.lastOrderEnabled = false;
    m.numbersEditable = false;
    return m;
}

}  // namespace

trxc8000::trxc8000(QWidget* parent) : TerminalFrame(parent, member()) {}
