#pragma once
// "Stampa Listino Articoli": the price list from one article code to another.
#include "common/ui/forms.h"

class QLabel;
class QLineEdit;
class QPushButton;

class prt02 : public Form {
    Q_OBJECT
public:
    explicit prt02(QWidget* parent);
    void formLoad() override;

private:
    void print();

    QLineEdit* m_Text1 = nullptr;
    QLineEdit* m_Text2 = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
    QLabel* m_Label3 = nullptr;
};
