#pragma once
// "Trasferimento Dati da Telxon ": the Telxon terminal's order file becomes a new order.
#include <QFile>

#include "terminals/ui/orderacquisitionwindow.h"

class Trxtelex : public terminals::AcquisitionWindow {
    Q_OBJECT
public:
    explicit Trxtelex(QWidget* parent);
    void formLoad() override;
    void formUnload() override;

private:
    void primoLibero();
    void creaOrdine();
    void modificaOrdine();

    QFile m_report;  // the records whose article was not found
    QString m_orderFile;

    QPushButton* m_Annulla = nullptr;
    QPushButton* m_Command2 = nullptr;
    QPushButton* m_Command5 = nullptr;
    QPushButton* m_Command1 = nullptr;
};
