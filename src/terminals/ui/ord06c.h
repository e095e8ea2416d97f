#pragma once
// The METEOR terminal's article file (c:\meteor\articoli.dat) written from an article list, then
// its transfer tool. Nothing in the program opens this window.
#include "common/ui/forms.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class Ord06c : public Form {
    Q_OBJECT
public:
    explicit Ord06c(QWidget* parent);
    void formLoad() override;

private:
    void run();

    QLabel* m_Label3 = nullptr;  // "Totale Articoli"
    QLineEdit* m_Totaw = nullptr;
    QLabel* m_Label4 = nullptr;  // "Elaborati"
    QLineEdit* m_elabw = nullptr;
    QProgressBar* m_ProgressBar1 = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
};
