/*
 * A specialisation of the acquisition window. It names the count file with no refusal, hands its
 * content to acquirePlanorbis and removes the file once the rows are stored.
 */
#include "inventory/ui/acqinvsmo.h"

#include <QFile>

#include "common/ui/msgbox.h"
#include "platform/paths.h"
#include "platform/reasons.h"

acqinvsmo::acqinvsmo(QWidget* parent)
    : AcquisitionWindow(parent, QStringLiteral("Trasferimento Dati inventario Planorbis "),
                        QStringLiteral("Programma di acquisizione Dati inventario da terminalino "
                                       "Meteor Planorbis")) {}

AcquisitionWindow::CountFile acqinvsmo::countFile() {
    // The refusal text is empty, so creaInventario always goes on to read the file.
    return {inventory::planorbisFile(), QString()};
}

inventory::AcquireResult acqinvsmo::acquire(const QByteArray& content, int anno, int mese) {
    return inventory::acquirePlanorbis(content, anno, mese);
}

void acqinvsmo::acquired(const QString& path) {
    // only the file just read, and only now that its rows are stored
    QFile f(platform::paths::native(path));
    // A failed delete only warns; the rows already stored stay.
    if (!f.remove())
        msg::show(QStringLiteral("Impossibile cancellare il file %1: %2")
                      .arg(f.fileName(), platform::reason::file(f)),
                  msg::Icon::Warning);
}
