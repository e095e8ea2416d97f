#pragma once
// "Trasferimento Dati da METEOR ": the METEOR terminal's acquisition file EACQ.DAT becomes a new
// order ("Crea nuovo Ordine") or is added to the last order ("Aggiunge a Ordine").
#include "terminals/ui/terminalframe.h"

class trxmetex : public terminals::TerminalFrame {
    Q_OBJECT
public:
    explicit trxmetex(QWidget* parent);

protected:
    // every eacq* file of the folder goes with the data file
    bool removeDataFile(QString* error) override;
};
