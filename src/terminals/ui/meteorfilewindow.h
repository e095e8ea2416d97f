#pragma once
// The frame of the windows that write the METEOR terminal's article file: the warning, the counts
// "Totale Articoli" and "Elaborati", the bar, a picture button that starts the work and "Esci".
#include "common/ui/forms.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace terminals {

class MeteorFileWindow : public Form {
    Q_OBJECT
public:
    explicit MeteorFileWindow(QWidget* parent);
    void formLoad() override;

protected:
    // The work of the start button.
    virtual void run() = 0;
    // Shows (or hides) the counts and the bar.
    void showCounts(bool shown);

    QLabel* m_Label3 = nullptr;  // "Totale Articoli"
    QLineEdit* m_Totaw = nullptr;
    QLabel* m_Label4 = nullptr;  // "Elaborati"
    QLineEdit* m_elabw = nullptr;
    QProgressBar* m_ProgressBar1 = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
    QBoxLayout* m_layout = nullptr;
};

}  // namespace terminals
