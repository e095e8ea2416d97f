#pragma once
// "Gestione Inventario - Planorbis": the rows of one month's inventory in a grid, searched by EAN
// or description, typed and corrected row by row, totalled, printed and deleted.
#include "common/ui/forms.h"
#include "inventory/gridmodel.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class ord08b : public Form {
    Q_OBJECT
public:
    explicit ord08b(QWidget* parent);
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

private:
    void requery(inventory::Search search, const QString& text);
    void rowLeft(int previousRow, int currentRow);
    bool storePendingRow();
    bool gridKey(int key);
    void articoli();
    void totali();
    void stampa();
    void elimina();

    int m_anno = 0;
    int m_mese = 0;
    bool m_reverting = false;
    inventory::GridModel* m_model = nullptr;
    QTableView* m_DBGrid1 = nullptr;
    QLineEdit* m_codw = nullptr;
    QLineEdit* m_ricw = nullptr;
    QLineEdit* m_annow = nullptr;
    QLineEdit* m_mesew = nullptr;
    QLineEdit* m_notrow = nullptr;
    QLineEdit* m_txttot = nullptr;
    QLabel* m_Label2 = nullptr;
    QLabel* m_Label4 = nullptr;
    QLabel* m_Label9 = nullptr;
    QLabel* m_Label10 = nullptr;
    QLabel* m_Label3 = nullptr;
    QLabel* m_Label1 = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
    QPushButton* m_Command3 = nullptr;
    QPushButton* m_Command4 = nullptr;
    QPushButton* m_Command6 = nullptr;
};
