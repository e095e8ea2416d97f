#pragma once
// "Ricerca articoli": picks an article by code or description and opens its card.
#include "common/ui/forms.h"

namespace platform {
class QueryModel;
}
class QComboBox;
class QLineEdit;
class QPushButton;

class art01 : public Form {
    Q_OBJECT
public:
    explicit art01(QWidget* parent);
    void formLoad() override;

private:
    void descriptionChosen(int index);
    void ok();
    void cancel();

    platform::QueryModel* m_Dat1art = nullptr;
    QComboBox* m_DBCombo1 = nullptr;
    QLineEdit* m_Text1 = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
};
