#pragma once
// What the two smaller cooperative receptions share: "Ricezione Articoli dal Gruppo Rupa" with a
// title, the reception button, the exit button and three state labels.
#include "articles/cooperative.h"
#include "common/ui/forms.h"

class QLabel;
class QPushButton;

class ReceptionWindow : public Form {
    Q_OBJECT
public:
    void formLoad() override;

protected:
    ReceptionWindow(QWidget* parent, const QString& title, platform::Key fileKey);
    // Loads the file into the tables.
    virtual cooperative::Result load(const platform::Database& db, const QString& file) = 0;

private:
    void receive();

    platform::Key m_fileKey;
    QLabel* m_Label1 = nullptr;
    QPushButton* m_Cmd_ric = nullptr;
    QPushButton* m_Command1 = nullptr;
    QLabel* m_Label5 = nullptr;
    QLabel* m_Label3 = nullptr;
    QLabel* m_Label4 = nullptr;
};
