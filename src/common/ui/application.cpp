#include "common/ui/application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "common/ui/italian.h"
#include "common/ui/msgbox.h"
#include "common/ui/preparation.h"
#include "platform/ftp.h"

namespace ui {

namespace {
// On the system the windows were drawn for, Return presses the focused button. The key first goes
// where it goes anyway (a button's own key handler, a dialog's default button, a button that takes
// Return itself): the focused button is pressed only when nothing there took it, so that one
// Return never presses two buttons.
class ReturnPressesButton : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || e == m_delivering) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const bool ret = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (!ret || k->isAutoRepeat() || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* b = qobject_cast<QAbstractButton*>(watched);
        if (!b || !b->hasFocus() ||
            (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b)))
            return false;
        QPointer<QAbstractButton> button(b);
        QEvent* const outer = m_delivering;
        m_delivering = e;
        QCoreApplication::sendEvent(b, e);
        m_delivering = outer;
        if (!k->isAccepted() && button && button->isEnabled()) button->click();
        k->accept();
        return true;
    }

private:
    QEvent* m_delivering = nullptr;  // the Return being sent where it goes anyway
};
}  // namespace

void setUpApplication() {
    useItalian();
    msg::tellDatabaseTrouble();
    showDatabasePreparation();
    // a transfer of minutes keeps the windows painted, as the long loads do
    platform::Ftp::setWaitListener(&msg::paintDuringAction);
    qApp->installEventFilter(new ReturnPressesButton(qApp));
}

}  // namespace ui
