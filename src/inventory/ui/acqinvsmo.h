#pragma once
// "Trasferimento Dati inventario Planorbis ": a METEOR article file into the month's inventory,
// articles found in the sibling program's table and valued at cost less discounts; the rows are
// numbered after the month's, and the file is deleted once they are stored.
#include "inventory/ui/countacquisitionwindow.h"

class acqinvsmo : public AcquisitionWindow {
    Q_OBJECT
public:
    explicit acqinvsmo(QWidget* parent);

protected:
    CountFile countFile() override;
    inventory::AcquireResult acquire(const QByteArray& content, int anno, int mese) override;
    void acquired(const QString& path) override;
};
