/*
 * Generic editor: titles the quantity column "Colli", completes each typed row from the main
 * database opened read-only, and prints with the generic inventory report.
 */
#include "inventory/ui/ord08a.h"

#include "inventory/countacquisition.h"
#include "inventory/rowentry.h"

ord08a::ord08a(QWidget* parent)
    : InventoryEditor(parent, QStringLiteral("Gestione Inventario - Generico")) {
    m_model->setCaption(inventory::ColQuantita, QStringLiteral("Colli"));
}

std::optional<inventory::Refusal> ord08a::completeRow(inventory::Row& row,
                                                      const QSet<int>& changed) {
    QString error;
    // opened for each row, as the row entry reads the master afresh
    std::optional<platform::Database> main = inventory::mainDbReadOnly(&error);
    // A master that cannot be opened refuses the row with the open error.
    if (!main) return inventory::Refusal{error, true};
    // The row is completed for the editor's own year and month, not the context's.
    return inventory::completeRowFromMain(*main, row, changed, anno(), mese());
}

void ord08a::stampa() { printRows(&inventory::printGenericInventory, {}); }
