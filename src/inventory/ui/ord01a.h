#pragma once
// "Gestione Inventario / Ricerca Articoli TRAV": finds an article of the sibling program by its
// description and shows its code.
#include "common/ui/forms.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Ord01A : public Form {
    Q_OBJECT
public:
    explicit Ord01A(QWidget* parent);
    void formLoad() override;
    // Hands the code and description to the article card's variables (nothing in the program
    // calls it, and the window it would show is not named).
    void passaArticolo();

private:
    void chosen(int index);
    void ok();
    void annulla();

    QComboBox* m_DBCombo1 = nullptr;
    QLineEdit* m_Text1 = nullptr;
    QLabel* m_Label1 = nullptr;
    QLabel* m_Label2 = nullptr;
    QLabel* m_Label3 = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
};
