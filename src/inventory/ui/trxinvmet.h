#pragma once
// The METEOR terminal's count file into the month's inventory: "\meteor\inve1.dat", or for the
// store 809 the article file "\meteor\dati1.dat"; counts of 0 are skipped.
#include "inventory/ui/countacquisitionwindow.h"

class Trxinvmet : public AcquisitionWindow {
    Q_OBJECT
public:
    explicit Trxinvmet(QWidget* parent);

protected:
    CountFile countFile() override;
    inventory::AcquireResult acquire(const QByteArray& content, int anno, int mese) override;
};
