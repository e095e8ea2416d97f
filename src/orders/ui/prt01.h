#pragma once
// "Stampanti": the notice shown while a report prints.
#include "common/ui/forms.h"

class QLabel;

class prt01 : public Form {
    Q_OBJECT
public:
    explicit prt01(QWidget* parent);

private:
    QLabel* m_Image1 = nullptr;
    QLabel* m_Label1 = nullptr;
};
