/*
 * Specializes AcquisitionWindow for the METEOR terminal: countFile() names the meteor file's path
 * with an empty second field, and acquire() parses the given content with the Meteor variant and
 * that same file's layout.
 */
#include "inventory/ui/trxinvmet.h"

Trxinvmet::Trxinvmet(QWidget* parent)
    : AcquisitionWindow(
          parent, QStringLiteral("Trasferimento Dati inventario da Telxon "),
          QStringLiteral("Programma di acquisizione Dati inventario da terminalino METEOR")) {}

AcquisitionWindow::CountFile Trxinvmet::countFile() {
    return {inventory::meteorFile().path, QString()};
}

inventory::AcquireResult Trxinvmet::acquire(const QByteArray& content, int anno, int mese) {
    return inventory::acquireFromMain(inventory::MainVariant::Meteor,
                                      inventory::meteorFile().layout, content, anno, mese);
}
