#pragma once
// "Trasferimento Dati da METEOR ": the file the METEOR terminal hands back (dati1.dat) becomes a
// new order ("Crea nuovo Ordine") or is added to the last order ("Aggiunge a Ordine").
#include "terminals/ui/terminalframe.h"

class trxmete2 : public terminals::TerminalFrame {
    Q_OBJECT
public:
    explicit trxmete2(QWidget* parent);

protected:
    // every dati1* file of the folder goes with the data file
    bool removeDataFile(QString* error) override;
    // the window stays open, with nothing to run
    void dataFileMissing() override;
};
