#pragma once
// What the two inventory editors share: the month's rows in a grid, typed and corrected row by
// row, totalled, printed and deleted. Each editor completes a typed row and prints in its own way.
#include <QSet>
#include <optional>

#include "common/ui/forms.h"
#include "inventory/inventorygridmodel.h"
#include "inventory/report.h"
#include "platform/printer.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;
namespace ui {
class GridEditing;
}

class InventoryEditor : public Form {
    Q_OBJECT
public:
    // The year and month from w_anno_sel and w_mese_sel, then the month's rows.
    void formLoad() override;
    bool queryUnload() override;
    void formUnload() override;

    // The column layout of the grid.
    void vedo();
    // Hands the selected order to the transmission window (nothing in the program calls it).
    void trasmetti();

    inventory::GridModel* model() const { return m_model; }
    // The year and month this editor opened: its rows are stored there, whatever the context
    // holds meanwhile.
    int anno() const { return m_anno; }
    int mese() const { return m_mese; }

protected:
    InventoryEditor(QWidget* parent, const QString& title);

    // Completes or refuses a typed row before it is stored.
    virtual std::optional<inventory::Refusal> completeRow(inventory::Row& row,
                                                          const QSet<int>& changed) = 0;
    // "Stampa".
    virtual void stampa() = 0;

    void requery(inventory::Search search, const QString& text);
    // Prints the grid's rows with `print` under the "Stampanti" notice, for this editor's year
    // and month and the store record read afresh; txttot gets the report amount.
    using Report = inventory::ReportResult (*)(platform::PrintJob&, const QVector<inventory::Row>&,
                                               const inventory::ReportInput&);
    void printRows(Report print, inventory::ReportInput in);

    QVBoxLayout* m_layout = nullptr;  // top controls of an editor go first
    inventory::GridModel* m_model = nullptr;
    QTableView* m_DBGrid1 = nullptr;
    QLineEdit* m_notrow = nullptr;
    QLineEdit* m_txttot = nullptr;
    QLabel* m_Label1 = nullptr;
    QLabel* m_Label3 = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
    QPushButton* m_Command3 = nullptr;
    QPushButton* m_Command4 = nullptr;
    QPushButton* m_Command6 = nullptr;

private:
    void articoli();
    void totali();
    void elimina();

    int m_anno = 0;
    int m_mese = 0;
    ui::GridEditing* m_editing = nullptr;
};
