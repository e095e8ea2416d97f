#pragma once
// "Trasferimento Dati inventario da Telxon ": the Telxon terminal's count file
// "Inv00<store code>.DAT" into the month's inventory, articles found through the main database.
#include "inventory/ui/countacquisitionwindow.h"

class Trxinvent : public AcquisitionWindow {
    Q_OBJECT
public:
    explicit Trxinvent(QWidget* parent);

protected:
    CountFile countFile() override;
    inventory::AcquireResult acquire(const QByteArray& content, int anno, int mese) override;
};
