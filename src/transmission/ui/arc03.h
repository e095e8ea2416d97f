#pragma once
// "Controllo ordini": the pending order files, and their deletion.
#include "common/ui/forms.h"

class QLabel;
class QListWidget;
class QPushButton;

class arc03 : public Form {
    Q_OBJECT
public:
    explicit arc03(QWidget* parent);
    void formLoad() override;
    // "Elimina tutti": deletes every pending order file after a confirmation.
    void eliminaTutti();

private:
    void fillList();

    QLabel* m_Label1 = nullptr;
    QListWidget* m_File1 = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
};
