#pragma once
// "Gestione Inventario - Generico": the inventory editor whose rows are completed from the main
// database's EAN table and article master; no searches, the month not shown.
#include "inventory/ui/inventoryeditor.h"

class ord08a : public InventoryEditor {
    Q_OBJECT
public:
    explicit ord08a(QWidget* parent);

protected:
    std::optional<inventory::Refusal> completeRow(inventory::Row& row,
                                                  const QSet<int>& changed) override;
    void stampa() override;
};
