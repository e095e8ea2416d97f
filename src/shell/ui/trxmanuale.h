#pragma once
// "Scarica Manuale": downloads the PDF manual into the program folder.
#include "shell/ui/downloadwindow.h"

class trxManuale : public shell::DownloadWindow {
    Q_OBJECT
public:
    explicit trxManuale(QWidget* parent);
    void annulla() override;  // only closes: the main window stayed open

protected:
    Target target() const override;
    void failed(const shell::software::Fetch& f) override;
    void succeeded() override;
};
