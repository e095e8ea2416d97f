#include "common/ui/preparation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QWindow>

#include "common/db.h"
#include "common/ui/msgbox.h"

namespace ui {
namespace {

// Paints a window just shown before the thread is held by the work it announces. A window
// manager maps it some time after show(): until the server exposes it, a paint draws nothing, and
// the first index would be built under a black window.
void paintBeforeWork(QWidget* w) {
    QElapsedTimer waited;
    waited.start();
    while (w->isVisible() && !(w->windowHandle() && w->windowHandle()->isExposed()) &&
           waited.elapsed() < 2000) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    w->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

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
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

}  // namespace ui
