/*
 * Builds the CIPHERLAB 8000 window on the terminal frame. The frame gets this model's texts,
 * c8000's data file and its two runs. The constructor locks the "Ultimo ordine" box and both
 * number boxes, and the codes that were not found print through c8000's own printer.
 */
#include "terminals/ui/trxc8000.h"

#include <QCheckBox>
#include <QLineEdit>

#include "terminals/c8000.h"

namespace c8000 = terminals::c8000;

namespace {

terminals::TerminalFrame::Member member() {
    return terminals::TerminalFrame::modelMember(
        QStringLiteral("Trasferimento Dati da DATALOGIC WCE"),
        QStringLiteral("Programma di acquisizione Dati da terminalino CIPHERLAB 8000"),
        c8000::kDataFile, c8000::acquireNew, c8000::acquireAdd);
}

}  // namespace

trxc8000::trxc8000(QWidget* parent) : TerminalFrame(parent, member()) {
    // this model's window keeps "Ultimo ordine" disabled and its numbers as proposed
    m_Check1->setEnabled(false);
    // Both number boxes are read-only, so a run keeps the numbers the window proposed and the user
    // cannot type over them.
    m_numulw->setReadOnly(true);
    m_numerow->setReadOnly(true);
}

platform::PrintOutcome trxc8000::printNotFound(const QStringList& printed) {
    return c8000::printNotFound(printed);
}
