#pragma once
// "Aggiornamento Articoli": loads the cooperative's 63-character article file into the article
// tables and writes the terminal variation file, with a progress bar and the article in work.
#include "articles/ui/receptionwindow.h"

class QProgressBar;

class TrxArt : public ReceptionWindow {
    Q_OBJECT
public:
    explicit TrxArt(QWidget* parent);
    void formLoad() override;

protected:
    // with the bar and the article in work shown
    cooperative::Result load(const platform::Database& db, const QString& file) override;
    // the bar and the article in work shown, the button hidden
    void loadStarts() override;
    // the button shown again
    void loadRefused() override;

private:
    QProgressBar* m_ProgressBar1 = nullptr;
    QLabel* m_Label4 = nullptr;
    QLabel* m_Label6 = nullptr;
    QLabel* m_Label7 = nullptr;
};
