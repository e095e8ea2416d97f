#pragma once
// "Aggiornamento Listini": leads to the wholesaler's download, first starting the modem connection
// ("Modem") or straight away ("ADSL"). Nothing in the program opens it.
#include "common/ui/forms.h"

class QLabel;
class QPushButton;

class TrxLic : public Form {
    Q_OBJECT
public:
    explicit TrxLic(QWidget* parent);
    void formLoad() override;

    void modem();  // Cmd_ric
    void adsl();   // Command2

private:
    void openDownload();

    QLabel* m_Label1 = nullptr;
    QLabel* m_Label4 = nullptr;
    QLabel* m_Label3 = nullptr;
    QPushButton* m_Cmd_ric = nullptr;
    QPushButton* m_Command2 = nullptr;
    QPushButton* m_Command1 = nullptr;
};
