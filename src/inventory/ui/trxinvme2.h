#pragma once
// The METEOR acquisition file EACQ.DAT into the month's inventory, with its progress on a bar;
// the inventory editor opens on the month at the end.
#include "inventory/ui/countacquisitionwindow.h"

class QProgressBar;

class Trxinvme2 : public AcquisitionWindow {
    Q_OBJECT
public:
    explicit Trxinvme2(QWidget* parent);
    void formLoad() override;

protected:
    CountFile countFile() override;
    inventory::AcquireResult acquire(const QByteArray& content, int anno, int mese) override;
    void runStarting() override;
    void runEnded(bool completed) override;
    bool opensEditor() const override { return true; }

private:
    QProgressBar* m_ProgressBar1 = nullptr;
};
