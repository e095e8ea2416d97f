#pragma once
// "Ricezione Ordine ": starts the download tool of the store's terminal type.
#include "common/ui/forms.h"

class QLineEdit;
class QPushButton;

class Ord06 : public Form {
    Q_OBJECT
public:
    explicit Ord06(QWidget* parent);
    void formLoad() override;

private:
    void ok();

    QLineEdit* m_terminalew = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
};
