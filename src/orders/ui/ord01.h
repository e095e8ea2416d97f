#pragma once
// "Gestione Ordini": quick entry of order lines, one article code or EAN at a time, each line
// appended at once to the order open in the order editor.
#include "common/ui/forms.h"
#include "orders/orderstore.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Ord01 : public Form {
    Q_OBJECT
public:
    explicit Ord01(QWidget* parent);
    void formLoad() override;

    // Writes one line from the boxes and refreshes the order editor.
    void carica();
    // The code and packs boxes back to the window colour.
    void chiaro();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void lookUp(bool fromCodeBox);
    void writeWithUnit(const QString& unit);
    void unitChosen(int index);
    void clearBoxes();

    QLineEdit* m_codarw = nullptr;
    QLineEdit* m_descrw = nullptr;
    QLineEdit* m_colliw = nullptr;
    QLineEdit* m_umw = nullptr;
    QComboBox* m_DBCombo2 = nullptr;
    QGroupBox* m_Frame2 = nullptr;
    QButtonGroup* m_units = nullptr;
    QRadioButton* m_Option[5] = {};
    QLineEdit* m_notew = nullptr;
    QGroupBox* m_Frame1 = nullptr;
    QRadioButton* m_rupa = nullptr;
    QRadioButton* m_velt = nullptr;
    QLineEdit* m_dispw = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
    QLabel* m_Label3 = nullptr;
    // The order the window was opened for: the editor's, fixed at load.
    orders::OrderKey m_key;
};
