#include "common/ui/preparation.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <memory>

#include "common/db.h"
#include "common/ui/msgbox.h"
#include "common/ui/ui.h"
#include "platform/database.h"

namespace ui {
namespace {

// What a waiting window stands for.
enum class Wait {
    Preparation,  // the start's: nothing else is at work
    Check,        // the database layer's, begun in whatever the clerk was doing
};

// A listener of a long database step that shows `text` in a small window with how far it has
// gone, and a wait cursor, from its first step to its last. `busy`: steps of which the first
// takes nearly all the time, shown by a busy bar rather than by a percentage standing still.
std::function<void(int, int)> waitWindow(const QString& text, bool busy, Wait wait) {
    auto dialog = std::make_shared<QPointer<QProgressDialog>>();
    const auto paint = wait == Wait::Check ? &msg::paintDuringCheck : &msg::paintDuringAction;
    return [dialog, text, busy, wait, paint](int done, int total) {
        QPointer<QProgressDialog>& shown = *dialog;
        if (done == 0 && !shown) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            shown = new QProgressDialog(text, QString(), 0, busy ? 0 : total);
            shown->setObjectName(QStringLiteral("preparazione"));
            shown->setWindowTitle(msg::applicationTitle());
            shown->setCancelButton(nullptr);
            if (wait == Wait::Check) {
                // a notice only: the clerk's windows keep the keyboard and the pointer, clicks
                // and the wheel over it included, and the window manager neither frames it (its
                // frame would take them) nor offers it the focus (Alt+Tab passes it by)
                shown->setWindowFlags(Qt::Window | Qt::X11BypassWindowManagerHint |
                                      Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                                      Qt::WindowTransparentForInput);
                shown->setAttribute(Qt::WA_ShowWithoutActivating);
            } else {
                shown->setWindowModality(Qt::ApplicationModal);
            }
            shown->setMinimumDuration(0);
            shown->setAutoClose(false);
            shown->setAutoReset(false);
            shown->show();
            paintBeforeWork(shown, paint);
        }
        if (!shown) return;
        // a busy bar stays one whatever the value; a modal dialog's new value paints it
        shown->setValue(done);
        if (done >= total) {
            delete shown;
            QApplication::restoreOverrideCursor();
            return;
        }
        // each step is one long statement: the window is painted before it starts
        paint();
    };
}

}  // namespace

void showDatabasePreparation() {
    db::setPreparationListener(waitWindow(QStringLiteral("Preparazione dell'archivio in corso..."),
                                          false, Wait::Preparation));
    platform::Database::setWaitListener(
        waitWindow(QStringLiteral("Controllo dell'archivio in corso..."), true, Wait::Check));
}

}  // namespace ui
