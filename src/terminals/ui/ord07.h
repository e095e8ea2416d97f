#pragma once
// "Ricezione Inventario": starts the inventory download tool of the store's terminal.
#include "common/ui/forms.h"

class QLabel;
class QPushButton;

class Ord07 : public Form {
    Q_OBJECT
public:
    explicit Ord07(QWidget* parent);

private:
    void ok();

    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
};
