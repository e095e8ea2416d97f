#pragma once
// The older order editor: every line of one order in one grid, typed, changed, added and deleted
// in place; totals on request, its own print, deletion and the hand-over to the transmission.
#include "common/ui/forms.h"
#include "orders/olderorder.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
namespace ui {
class GridEditing;
}

class ord02p : public Form {
    Q_OBJECT
public:
    explicit ord02p(QWidget* parent);

    void formLoad() override;
    // A row being typed is committed first; a refused row keeps the window open.
    bool queryUnload() override;
    void formUnload() override;

    // Lays out the grid's columns (widths, captions, locked columns); it does not query.
    void vedo();
    // Writes the open order's header from the module context.
    void testata();

    orders::OlderGridModel* Data1() const { return m_data1; }
    // The order the window holds, fixed at its load step.
    orders::OrderKey orderKey() const { return m_key; }

private:
    void requery(const orders::OlderLineQuery& q);
    void loadSites();
    void siteChosen(int index);
    void searchCode(const QString& text);
    void searchDescription(const QString& text);
    void articleListClicked();
    void quickEntryClicked();
    void totalsClicked();
    void printClicked();
    void deleteClicked();
    void transmitClicked();
    void enableTransmit();

    orders::OrderKey m_key;
    QDateTime m_data;
    bool m_dropPending = false;  // the order is gone: a row being typed goes with it

    orders::OlderGridModel* m_data1 = nullptr;
    ui::GridEditing* m_editing = nullptr;
    QLineEdit* m_numerw = nullptr;
    QLineEdit* m_dataw = nullptr;
    QComboBox* m_DBCombo1 = nullptr;
    QComboBox* m_DBCombo2 = nullptr;
    QLineEdit* m_codw = nullptr;
    QLineEdit* m_ricw = nullptr;
    QTableView* m_DBGrid1 = nullptr;
    QLineEdit* m_txtimp = nullptr;
    QLineEdit* m_txttiva = nullptr;
    QLineEdit* m_txttot = nullptr;
    QLineEdit* m_totcow = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command5 = nullptr;
    QPushButton* m_Command3 = nullptr;
    QPushButton* m_Command4 = nullptr;
    QPushButton* m_Command6 = nullptr;
    QPushButton* m_Command7 = nullptr;
    QPushButton* m_Command2 = nullptr;
};
