/*
 * Declares the range-deletion window: three text boxes, a confirm button wired to confirm, and an
 * exit button.
 */
#pragma once
// "Cancella Ordini": deletes the orders of a year by number range.
#include "common/ui/forms.h"

class QLabel;
class QLineEdit;
class QPushButton;

class ord04 : public Form {
    Q_OBJECT
public:
    explicit ord04(QWidget* parent);
    void formLoad() override;

private:
    // Validates the boxes, deletes the range, then turns the window into a success screen.
    void confirm();

    QLabel* m_Label1 = nullptr;
    QLabel* m_Label5 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_Label3 = nullptr;
    QLabel* m_Label4 = nullptr;
    QLineEdit* m_annow = nullptr;
    QLineEdit* m_num1w = nullptr;
    QLineEdit* m_num2w = nullptr;
    QPushButton* m_Command2 = nullptr;
    QPushButton* m_Command6 = nullptr;
};
