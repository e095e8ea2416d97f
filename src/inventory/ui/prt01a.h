#pragma once
// "Stampanti": prints the inventory of a typed year and month in description order, then closes.
#include "common/ui/forms.h"

class QLabel;
class QLineEdit;
class QPushButton;

class prt01a : public Form {
    Q_OBJECT
public:
    explicit prt01a(QWidget* parent);
    void formLoad() override;

private:
    void stampa();

    QLabel* m_Label1 = nullptr;
    QLabel* m_Label2 = nullptr;
    QLabel* m_Label3 = nullptr;
    QLabel* m_Image1 = nullptr;
    QLineEdit* m_Annow = nullptr;
    QLineEdit* m_mesew = nullptr;
    QPushButton* m_Command1 = nullptr;
};
