/*
 * Telxon acquisition: the count file's path is derived from the store code in a store record read
 * afresh. When no path can be derived, the window gets a refusal message instead. The file's bytes
 * go to acquireFromMain with the Telxon variant and layout.
 */
#include "inventory/ui/trxinvent.h"

#include "inventory/vat.h"

Trxinvent::Trxinvent(QWidget* parent)
    : AcquisitionWindow(
          parent, QStringLiteral("Trasferimento Dati inventario da Telxon "),
          QStringLiteral("Programma di acquisizione Dati inventario da terminalino Telxon")) {}

AcquisitionWindow::CountFile Trxinvent::countFile() {
    // the store code becomes part of the file name: read afresh, and only a plain one is taken
    inventory::state().w_datiazi = inventory::readStoreRecord();
    const std::optional<QString> file = inventory::telxonFile(inventory::state().w_datiazi);
    if (!file)
        return {QString(), QStringLiteral("Attenzione !!  Codice negozio mancante o non valido "
                                          "nel file c:\\omba\\datiazi.txt")};
    return {*file, QString()};
}

inventory::AcquireResult Trxinvent::acquire(const QByteArray& content, int anno, int mese) {
    return inventory::acquireFromMain(inventory::MainVariant::Telxon,
                                      inventory::CountLayout::Telxon, content, anno, mese);
}
