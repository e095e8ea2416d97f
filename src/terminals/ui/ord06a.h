#pragma once
// The Telxon terminal's article file (c:\Telxon\dati\articoli.dat), then its transfer tool.
#include "common/ui/forms.h"

class QLabel;
class QProgressBar;
class QPushButton;

class Ord06a : public Form {
    Q_OBJECT
public:
    explicit Ord06a(QWidget* parent);
    void formLoad() override;

private:
    void ok();

    QLabel* m_Label3 = nullptr;  // "Nr.articoli"
    QLabel* m_Label4 = nullptr;  // the count
    QProgressBar* m_ProgressBar1 = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
};
