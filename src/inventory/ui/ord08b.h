#pragma once
// "Gestione Inventario - Planorbis": the inventory editor whose rows are completed from the
// sibling program's articles, with the month shown and searches by EAN or description.
#include "inventory/ui/inventoryeditor.h"

class ord08b : public InventoryEditor {
    Q_OBJECT
public:
    explicit ord08b(QWidget* parent);
    void formLoad() override;

protected:
    std::optional<inventory::Refusal> completeRow(inventory::Row& row,
                                                  const QSet<int>& changed) override;
    void stampa() override;

private:
    QLineEdit* m_codw = nullptr;
    QLineEdit* m_ricw = nullptr;
    QLineEdit* m_annow = nullptr;
    QLineEdit* m_mesew = nullptr;
    QLabel* m_Label2 = nullptr;
    QLabel* m_Label4 = nullptr;
    QLabel* m_Label9 = nullptr;
    QLabel* m_Label10 = nullptr;
};
