#pragma once
// "Trasferimento Dati da DATALOGIC WCE": the DATALOGIC WCE terminal's data file becomes a new order
// ("Crea nuovo Ordine") or is added to the last order ("Aggiunge a Ordine").
#include "terminals/ui/terminalframe.h"

class trxwce : public terminals::TerminalFrame {
    Q_OBJECT
public:
    explicit trxwce(QWidget* parent);

protected:
    // in 12-point type
    platform::PrintOutcome printNotFound(const QStringList& printed) override;
};
