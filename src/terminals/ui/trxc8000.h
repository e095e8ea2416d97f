#pragma once
// "Trasferimento Dati da DATALOGIC WCE" for the CIPHERLAB 8000 terminal: its data file becomes a
// new order ("Crea nuovo Ordine") or is added to the last order ("Aggiunge a Ordine").
#include "terminals/ui/terminalframe.h"

class trxc8000 : public terminals::TerminalFrame {
    Q_OBJECT
public:
    explicit trxc8000(QWidget* parent);

protected:
    // in 12-point type
    platform::PrintOutcome printNotFound(const QStringList& printed) override;
};
