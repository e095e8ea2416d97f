#pragma once
// "Aggiornamento Software": downloads the program archive and installs it once the program's
// windows have closed. The main window is unloaded while it is open.
#include "shell/ui/downloadwindow.h"

class agg_software : public shell::DownloadWindow {
    Q_OBJECT
public:
    explicit agg_software(QWidget* parent);

protected:
    Target target() const override;
    void failed(const shell::software::Fetch& f) override;
    void succeeded() override;
};
