#pragma once
// The order list: the orders of a year by state, or of one day; new order and opening in the
// editor.
#include <QVector>
#include <optional>

#include "common/ui/forms.h"
#include "orders/orderstore.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class Ord03 : public Form {
    Q_OBJECT
public:
    explicit Ord03(QWidget* parent);
    void formLoad() override;
    // Lays out the grid columns.
    void vedo();

private:
    void buildUi();
    void listYear(orders::StateFilter f);
    void showRows(const QVector<orders::Header>& rows);
    void stateChosen(orders::StateFilter f);
    void search();
    void rowClicked(int row);
    void rowDoubleClicked(int row);
    void newOrder();
    void openChosen();
    // Hands the order of w_anno / w_numero to the editor, and goes once the editor holds it.
    void openEditor();

    qint32 m_listYear = 0;                     // the year of the last load or search
    std::optional<orders::OrderKey> m_chosen;  // the row chosen since the list was last filled

    QRadioButton* m_Option1 = nullptr;
    QRadioButton* m_Option2 = nullptr;
    QRadioButton* m_Option3 = nullptr;
    QRadioButton* m_Option4 = nullptr;
    QRadioButton* m_Option5 = nullptr;
    QLineEdit* m_Text1 = nullptr;
    QLineEdit* m_Text3 = nullptr;
    QLineEdit* m_Text4 = nullptr;
    QTableWidget* m_flex1 = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
    QPushButton* m_Command3 = nullptr;
    QPushButton* m_Command4 = nullptr;
};
