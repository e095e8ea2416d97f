#include "common/ui/preparation.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>

#include "common/db.h"
#include "common/ui/msgbox.h"
#include "common/ui/ui.h"

namespace ui {

void showDatabasePreparation() {
    db::setPreparationListener([](int done, int total) {
        static QPointer<QProgressDialog> dialog;
        if (done == 0 && !dialog) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            dialog = new QProgressDialog(QStringLiteral("Preparazione dell'archivio in corso..."),
                                         QString(), 0, total);
            dialog->setObjectName(QStringLiteral("preparazione"));
            dialog->setWindowTitle(msg::applicationTitle());
            dialog->setCancelButton(nullptr);
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->setMinimumDuration(0);
            dialog->setAutoClose(false);
            dialog->setAutoReset(false);
            dialog->show();
            paintBeforeWork(dialog);
        }
        if (!dialog) return;
        dialog->setValue(done);
        if (done >= total) {
            delete dialog;
            QApplication::restoreOverrideCursor();
            return;
        }
        // each index is one long statement: the window is painted before it starts
        msg::paintDuringAction();
    });
}

}  // namespace ui
