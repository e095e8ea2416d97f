#pragma once
// "Selezione invenatario": the year and month of the inventory to open in the editor.
#include "common/ui/forms.h"

class QLabel;
class QLineEdit;
class QPushButton;

class Ord09 : public Form {
    Q_OBJECT
public:
    explicit Ord09(QWidget* parent);
    void formLoad() override;

private:
    void accept();
    void leave();

    QLineEdit* m_annow = nullptr;
    QLineEdit* m_mesew = nullptr;
    QLabel* m_Label1 = nullptr;
    QLabel* m_Label4 = nullptr;
    QLabel* m_Label3 = nullptr;
    QLabel* m_Image1 = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
};
