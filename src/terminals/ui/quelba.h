#pragma once
// "Trasferimento Dati  Quelba": the Quelba terminal's data file becomes a new order ("Crea nuovo
// Ordine") or is added to the last order ("Aggiunge a Ordine").
#include "terminals/ui/terminalframe.h"

class quelba : public terminals::TerminalFrame {
    Q_OBJECT
public:
    explicit quelba(QWidget* parent);
};
