#pragma once
// "Aggiornamento Articoli": loads the cooperative's 63-character article file into the article
// tables and writes the terminal variation file, with a progress bar and the article in work.
#include "common/ui/forms.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TrxArt : public Form {
    Q_OBJECT
public:
    explicit TrxArt(QWidget* parent);
    void formLoad() override;

private:
    void receive();

    QLabel* m_Label1 = nullptr;
    QPushButton* m_Cmd_ric = nullptr;
    QPushButton* m_Command1 = nullptr;
    QProgressBar* m_ProgressBar1 = nullptr;
    QLabel* m_Label4 = nullptr;
    QLabel* m_Label6 = nullptr;
    QLabel* m_Label7 = nullptr;
    QLabel* m_Label5 = nullptr;
    QLabel* m_Label3 = nullptr;
    QLabel* m_label2 = nullptr;
};
