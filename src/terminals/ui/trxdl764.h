#pragma once
// "Trasferimento Dati Datalogic 764": the Datalogic 764 terminal's data file becomes a new order
// ("Crea nuovo Ordine") or is added to the last order ("Aggiunge a Ordine").
#include "terminals/ui/terminalframe.h"

class trxdl764 : public terminals::TerminalFrame {
    Q_OBJECT
public:
    explicit trxdl764(QWidget* parent);
};
