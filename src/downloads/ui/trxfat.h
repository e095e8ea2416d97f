#pragma once
// "Ricre": converts again the documents of the last document download into the sibling program's
// document import file. One run per opening.
#include "common/ui/forms.h"

class QLabel;
class QPushButton;
class QTimer;

class Trxfat : public Form {
    Q_OBJECT
public:
    explicit Trxfat(QWidget* parent);
    void formLoad() override;
    bool queryUnload() override { return !m_busy; }
    void formUnload() override;

    // The run of Cmd_ric.
    void aggiorna();
    // Deletes the previous joined file and converts; false (after a message) when that file cannot
    // be deleted, so nothing ran.
    bool scarico_fatture();
    // Joins the document files, converts them and enables Command1.
    void scrivo_fattura();

private:
    void tick();  // diecisec

    QLabel* m_Label4 = nullptr;
    QPushButton* m_Cmd_ric = nullptr;
    QPushButton* m_Command1 = nullptr;
    QTimer* m_diecisec = nullptr;
    bool m_busy = false;
};
