#pragma once
// The METEOR terminal's article file (c:\meteor\articoli.dat), one record for each EAN of a
// warehouse article, then its transfer tool.
#include "terminals/ui/meteorfilewindow.h"

class Ord06b : public terminals::MeteorFileWindow {
    Q_OBJECT
public:
    explicit Ord06b(QWidget* parent);
    void formLoad() override;

private:
    void run() override;

    QLabel* m_lab5 = nullptr;  // "Attendere prego...", then "Elaborazione terminata"
};
