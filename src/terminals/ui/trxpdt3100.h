#pragma once
// "Trasferimento Dati da PDT3100": the PDT3100 terminal's data file becomes a new order ("Crea
// nuovo Ordine") or is added to the last order ("Aggiunge a Ordine").
#include "terminals/ui/terminalframe.h"

class trxpdt3100 : public terminals::TerminalFrame {
    Q_OBJECT
public:
    explicit trxpdt3100(QWidget* parent);
};
