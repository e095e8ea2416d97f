#pragma once
// The METEOR terminal's article file (c:\meteor\articoli.dat) written from an article list, then
// its transfer tool. Nothing in the program opens this window.
#include "terminals/ui/meteorfilewindow.h"

class Ord06c : public terminals::MeteorFileWindow {
    Q_OBJECT
public:
    explicit Ord06c(QWidget* parent);

private:
    void run() override;
};
