#pragma once
// "Stampa Variazioni Articoli": prints a cooperative article file chosen by the user.
#include "common/ui/forms.h"

class QLabel;
class QPushButton;

class Prt05 : public Form {
    Q_OBJECT
public:
    explicit Prt05(QWidget* parent);
    void formLoad() override;

private:
    void print();

    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
    QLabel* m_Label3 = nullptr;
};
