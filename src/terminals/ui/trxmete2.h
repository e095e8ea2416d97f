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
    // a new order carries the current delivery site
    orders::Header newOrderHeader(const QDate& day) const override;
    // a line without an EAN is never the line of another record
    orders::import::AddResult addToOrder(const platform::Database& db, const orders::OrderKey& key,
                                         const QVector<orders::Line>& lines) override;
    // order boxes that refuse the addition still close the window and open the order editor
    void aggiungeAOrdine() override;
};
