#pragma once
// "Sfoglia risorse": picks or types a file path into `w_percorso`.
#include "common/ui/forms.h"

class QLineEdit;

class back02 : public Form {
    Q_OBJECT
public:
    explicit back02(QWidget* parent);
    void formLoad() override;
    void ok();
    void annulla();

private:
    QLineEdit* m_Text1;
};
