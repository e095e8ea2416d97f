#include "common/ui/msgbox.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <memory>
#include <utility>

#include "common/db.h"
#include "common/ui/forms.h"
#include "platform/database.h"

// The window system's own events: what a check holds is handed over one event at a time, and the
// loop a box runs is seen ending.
#include <private/qeventloop_p.h>
#include <private/qguiapplication_p.h>
#include <private/qthread_p.h>
#include <qpa/qwindowsysteminterface_p.h>

namespace msg {
namespace {
Answerer g_answerer;
InputAnswerer g_input;
// A database's notice waiting for the end of the action, one per file: a damaged file fails
// statement after statement, each with SQLite's words of its own.
struct Notice {
    QString file;
    QString text;
};
QList<Notice> g_notices;
QStringList g_told;  // the files that a box of the running action told about
bool g_endPosted = false;
int g_inAction = 0;  // a long action paints, or waits on a box: it has not ended
bool g_endMissed = false;
HeldBoxes* g_holder = nullptr;

// Input made while a long action runs is dropped, never replayed once it ends: a second press of
// the button that sends an order would send it again. Set by the action's first paint, until the
// program is back in its event loop with the action over.
bool g_dropping = false;
bool g_dropAll = false;  // draining what was queued meanwhile: dropped whatever its window
QPointer<QWidget> g_modalAtAction;  // a box the action opens since takes its own keys
bool g_waitCursor = false;
int g_painting = 0;  // in the action's paint, or its wait

Qt::MouseButtons g_droppedPresses;  // their releases go too, whenever they come

// A check the clerk did not start holds what the window system sends about the clerk's doing (keys,
// clicks, the wheel, the window manager's focus, activation and close) in one queue, in the order
// it came, and hands it over once the program is back in its event loop, each event as it would
// have come without the check.
using WindowSystem = QWindowSystemInterfacePrivate;
std::deque<std::unique_ptr<WindowSystem::WindowSystemEvent>> g_held;
int g_checkLoops = -1;  // the event loop a check paints in; -1: no check paints
bool g_handingOver = false;

int loopsNow() { return int(QThread::currentThread()->loopLevel()); }

// In a check's paint, not in a box that something the paint ran opened.
bool checkPaintsHere() { return g_checkLoops >= 0 && g_checkLoops == loopsNow(); }

// Boxes are to be shown once the program is back in its event loop (awaitDue): at the clerk's pace
// they would be up already, and the keys and clicks that come meanwhile wait for them.
bool g_boxDue = false;

bool isDroppedInput(const QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Close:  // the window manager's close box
            return e->spontaneous();
        case QEvent::Shortcut:  // a key's shortcut is worked out before the key is delivered
            return true;
        default:
            return false;
    }
}

// Whether the input `e`, delivered now, is dropped.
bool dropped(const QEvent* e) {
    if (!isDroppedInput(e)) return false;
    if (g_dropAll) return true;
    // between its paints the action runs alone: what comes then waits in the queue for the next
    // paint or for the end of the action; a box the action opens takes its own keys
    return g_dropping && g_painting > 0 && QApplication::activeModalWidget() == g_modalAtAction;
}

class InputDropper : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease && e->spontaneous()) {
            const Qt::MouseButton b = static_cast<QMouseEvent*>(e)->button();
            if (g_droppedPresses & b) {
                g_droppedPresses &= ~b;
                e->ignore();
                return true;
            }
        }
        if (!dropped(e)) return false;
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
            g_droppedPresses |= static_cast<QMouseEvent*>(e)->button();
        e->ignore();
        return true;
    }
};

void restoreCursor() {
    if (std::exchange(g_waitCursor, false)) QApplication::restoreOverrideCursor();
}

void endOfAction();
void drainInput();
void handOverHeld();
// Shows the box and returns the answer.
Answer present(const Request& r);

// The action's end is seen once the program is back in its event loop with nothing of the action
// running: a zero timer fires there.
void awaitEndOfAction() {
    if (g_endPosted) return;
    g_endPosted = true;
    QTimer::singleShot(0, qApp, &endOfAction);
}

void endOfAction() {
    g_endPosted = false;
    if (g_inAction > 0) {
        // the timer fired while the action painted or waited on a box: it ends later
        g_endMissed = true;
        return;
    }
    if (g_dropping) {
        drainInput();  // what a check held too: the action's rule holds for all of it
        g_dropping = false;
        restoreCursor();
    } else if (!g_held.empty()) {
        handOverHeld();
    }
    for (const Notice& n : std::exchange(g_notices, {})) {
        if (g_told.contains(n.file)) continue;
        // what fails again while the box is open has been told
        g_told << n.file;
        present({n.text, {}, Icon::Critical, Buttons::Ok, 1});
    }
    g_told.clear();
}

// Counts a stretch that belongs to the running action; when the action's end was looked for
// meanwhile, it is looked for again.
class InAction {
public:
    InAction() { ++g_inAction; }
    ~InAction() {
        if (--g_inAction == 0 && std::exchange(g_endMissed, false)) awaitEndOfAction();
    }
    InAction(const InAction&) = delete;
    InAction& operator=(const InAction&) = delete;
};

// Hands the first held event to the windows.
void handOverFirstHeld() {
    const std::unique_ptr<WindowSystem::WindowSystemEvent> e = std::move(g_held.front());
    g_held.pop_front();
    QGuiApplicationPrivate::processWindowSystemEvent(e.get());
}

// Hands every held event to the windows at once, the dropper taking the input among them: a
// window's activation still takes place.
void dropHeld() {
    const bool dropping = std::exchange(g_dropAll, true);
    while (!g_held.empty()) handOverFirstHeld();
    g_dropAll = dropping;
}

// Drops what a check held and what the window system queued during the action.
void drainInput() {
    if (!g_dropping || g_dropAll) return;
    const InAction draining;
    dropHeld();
    g_dropAll = true;
    // woken first, so that this pass reads the window system's queue whatever the last wake was
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) d->wakeUp();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    g_dropAll = false;
}

// A copy of the event the window system hands over, which it deletes afterwards; none for a kind
// that is never held.
template <class Kind>
std::unique_ptr<WindowSystem::WindowSystemEvent> copied(const WindowSystem::WindowSystemEvent* e) {
    return std::make_unique<Kind>(*static_cast<const Kind*>(e));
}

std::unique_ptr<WindowSystem::WindowSystemEvent> heldCopy(
    const WindowSystem::WindowSystemEvent* e) {
    using W = WindowSystem;
    switch (e->type) {
        case W::Key:
            return copied<W::KeyEvent>(e);
        case W::Mouse:
            return copied<W::MouseEvent>(e);
        case W::Wheel:
            return copied<W::WheelEvent>(e);
        case W::Close:
            return copied<W::CloseEvent>(e);
        case W::Enter:
            return copied<W::EnterEvent>(e);
        case W::Leave:
            return copied<W::LeaveEvent>(e);
        case W::ActivatedWindow:
            return copied<W::ActivatedWindowEvent>(e);
        case W::Touch:
            return copied<W::TouchEvent>(e);
        case W::Tablet:
            return copied<W::TabletEvent>(e);
        case W::TabletEnterProximity:
            return copied<W::TabletEnterProximityEvent>(e);
        case W::TabletLeaveProximity:
            return copied<W::TabletLeaveProximityEvent>(e);
        case W::ContextMenu:
            return copied<W::ContextMenuEvent>(e);
        case W::Gesture:
            return copied<W::GestureEvent>(e);
        default:
            return nullptr;
    }
}

// A key goes where the window system would send it now: to the window that has the focus (one
// that a step before it opened, or that took the focus when the window it was typed in went), or
// to the box that blocks that window.
void retarget(WindowSystem::KeyEvent* key) {
    QWindow* to = QGuiApplication::focusWindow();
    if (!to) to = key->window;
    QWindow* blocking = nullptr;
    if (to && QGuiApplicationPrivate::instance()->isWindowBlocked(to, &blocking) && blocking)
        to = blocking;
    key->window = to;
}

// The program's windows on the screen that take the focus when shown.
QList<QWindow*> focusableShown() {
    QList<QWindow*> shown;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && !(w->flags() & Qt::WindowDoesNotAcceptFocus) &&
            (w->type() == Qt::Window || w->type() == Qt::Dialog))
            shown << w;
    return shown;
}

// Whether the event loop running now was told to end: it returns once this turn is over, and
// what it returns to runs before anything more is handed over (a box answered, then what the
// program does with the answer).
bool loopEnding() {
    const QThreadData* data = QObjectPrivate::get(qApp)->threadData.loadRelaxed();
    if (data->eventLoops.isEmpty()) return false;
    const auto* loop = static_cast<QEventLoopPrivate*>(QObjectPrivate::get(data->eventLoops.top()));
    return loop->exit.loadRelaxed() != 0;
}

// What the step before set going, run before the next: posted events a few deep (a box queued by a
// cell's commit, a window it opens, paints), and the window manager's focus on a window it
// opened, or away from the one it closed, as before the clerk's next key; a window manager that
// gives none is waited for a moment only.
struct Settling {
    int turns = 0;
    bool hadFocus = false;
    QList<QWindow*> before;
    QElapsedTimer since;
};
Settling g_settling;
bool g_stepQueued = false;

bool focusMoving() {
    const Settling& s = g_settling;
    if (!s.since.isValid() || s.since.elapsed() >= 500) return false;
    QList<QWindow*> came = focusableShown();
    came.removeIf([&](QWindow* w) { return s.before.contains(w); });
    QWindow* now = QGuiApplication::focusWindow();
    if (!came.isEmpty()) return !came.contains(now);
    return s.hadFocus && (!now || !now->isVisible());
}

void handOverStep();

void queueStep(int ms = 0) {
    if (std::exchange(g_stepQueued, true)) return;
    QTimer::singleShot(ms, qApp, &handOverStep);
}

// One turn of the hand-over, in whatever event loop runs: a box that a step opened takes the
// events after it.
void handOverStep() {
    g_stepQueued = false;
    // a check begun by what was handed over, or boxes it made due, hold on; their end hands over
    // the rest
    if (checkPaintsHere() || g_boxDue) return;
    // a long action begun by what was handed over: its rule holds for the rest
    if (g_dropping) {
        dropHeld();
        g_handingOver = false;
        return;
    }
    if (loopEnding()) {
        queueStep();
        return;
    }
    if (g_settling.turns > 0) {
        --g_settling.turns;
        queueStep();
        return;
    }
    if (focusMoving()) {
        queueStep(5);
        return;
    }
    if (g_held.empty()) {
        g_handingOver = false;
        return;
    }
    WindowSystem::WindowSystemEvent* e = g_held.front().get();
    if (e->type == WindowSystem::Key) retarget(static_cast<WindowSystem::KeyEvent*>(e));
    g_settling = {4, QGuiApplication::focusWindow() != nullptr, focusableShown(), {}};
    g_settling.since.start();
    // queued first: a box that the event opens runs the next turn in its own loop
    queueStep();
    handOverFirstHeld();
}

// Hands what a check held to the windows, in order, one event at a time.
void handOverHeld() {
    g_handingOver = true;
    queueStep();
}

// What a check holds: everything the window system sends about the clerk's doing, and what comes
// after it until all of it is handed over. The window manager's activation that a step handed over
// brings (a window it opened, or the one after a window it closed) goes on at once, as it would
// before the clerk's next key.
class Stepper : public QWindowSystemEventHandler {
public:
    bool sendEvent(WindowSystem::WindowSystemEvent* e) override {
        const bool input = (e->type & WindowSystem::UserInputEvent) != 0;
        const bool activation = e->type == WindowSystem::ActivatedWindow;
        // a box due holds the keys and clicks only: one up already is activated meanwhile
        const bool holding = checkPaintsHere() || (input && g_boxDue);
        if (!(input || activation) || (!holding && g_held.empty()) ||
            (activation && g_handingOver && !holding))
            return QWindowSystemEventHandler::sendEvent(e);
        std::unique_ptr<WindowSystem::WindowSystemEvent> copy = heldCopy(e);
        if (!copy) return QWindowSystemEventHandler::sendEvent(e);
        g_held.push_back(std::move(copy));
        // held behind what was held before, no longer holding: handed over in turn
        if (!holding) queueStep();
        return true;
    }
};

// Whether `text` tells about a file that a box of the running action told about already.
bool toldInThisAction(const QString& text) {
    return std::any_of(g_told.cbegin(), g_told.cend(), [&](const QString& file) {
        return text.contains(platform::Database::noticeSubject(file));
    });
}

QMessageBox::Icon qtIcon(Icon i) {
    switch (i) {
        case Icon::Critical:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::Warning:
            return QMessageBox::Warning;
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// A box whose text is taller than the screen (a long list of rows, say) shows the text in a
// scrolled area, so that the box and its buttons stay on the screen.
class FittedBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* e) override {
        QMessageBox::showEvent(e);  // sizes the box to its whole text
        if (scrollText()) adjustPosition(parentWidget());
    }

private:
    bool scrollText() {
        const QScreen* s = screen();
        if (!s || findChild<QScrollArea*>()) return false;
        const QMargins frame = forms::detail::frameMargins(this);
        const int over =
            height() - (s->availableGeometry().height() - frame.top() - frame.bottom());
        auto* grid = qobject_cast<QGridLayout*>(layout());
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        const int at = grid && label ? grid->indexOf(label) : -1;
        if (over <= 0 || at < 0) return false;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        const QSize shown = label->size();
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->removeWidget(label);
        scroll->setWidget(label);
        scroll->setMinimumSize(shown.width() + scroll->verticalScrollBar()->sizeHint().width(),
                               std::max(shown.height() - over, label->fontMetrics().height()));
        grid->addWidget(scroll, row, column, rows, columns);
        scroll->show();  // the layout would show it only later, and size the box without it
        // the box takes the size its layout now asks for
        QEvent relayout(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &relayout);
        return true;
    }
};

QList<QPair<QMessageBox::StandardButton, Answer>> buttonsOf(Buttons b) {
    using SB = QMessageBox;
    switch (b) {
        case Buttons::Ok:
            return {{SB::Ok, Answer::Ok}};
        case Buttons::OkCancel:
            return {{SB::Ok, Answer::Ok}, {SB::Cancel, Answer::Cancel}};
        case Buttons::YesNo:
            return {{SB::Yes, Answer::Yes}, {SB::No, Answer::No}};
        case Buttons::YesNoCancel:
            return {{SB::Yes, Answer::Yes}, {SB::No, Answer::No}, {SB::Cancel, Answer::Cancel}};
        case Buttons::RetryCancel:
            return {{SB::Retry, Answer::Retry}, {SB::Cancel, Answer::Cancel}};
        case Buttons::AbortRetryIgnore:
            return {{SB::Abort, Answer::Abort},
                    {SB::Retry, Answer::Retry},
                    {SB::Ignore, Answer::Ignore}};
    }
    return {{SB::Ok, Answer::Ok}};
}
}  // namespace

QString applicationTitle() {
    // not the display name: Qt would append that to every window's caption
    return QStringLiteral("Gestione Ordini");
}

std::unique_ptr<QMessageBox> makeBox(const Request& r) {
    // over the window that raised it, so Qt centres it there
    auto mb = std::make_unique<FittedBox>(qtIcon(r.icon),
                                          r.title.isEmpty() ? applicationTitle() : r.title, r.text,
                                          QMessageBox::NoButton, QApplication::activeWindow());
    const auto buttons = buttonsOf(r.buttons);
    for (const auto& b : buttons) mb->addButton(b.first);
    const int def = qBound(1, r.defaultButton, int(buttons.size())) - 1;
    mb->setDefaultButton(buttons.at(def).first);
    return mb;
}

Answer box(const Request& r) {
    // each statement on a file that cannot be read fails, and the window may say so for each:
    // the first box of the action says it
    if (r.buttons == Buttons::Ok && toldInThisAction(r.text)) return Answer::Ok;
    // a window that reports the failure itself has said what the notice would, for the rest of
    // the action
    g_notices.removeIf([&](const Notice& n) {
        if (!r.text.contains(platform::Database::noticeSubject(n.file))) return false;
        g_told << n.file;
        awaitEndOfAction();
        return true;
    });
    if (g_holder && r.buttons == Buttons::Ok) {
        g_holder->m_held << r;
        return Answer::Ok;  // the only answer it has
    }
    return present(r);
}

namespace {
Answer present(const Request& r) {
    if (g_answerer) return g_answerer(r);
    // a key pressed while the action ran must not answer the box it ends with, unread
    drainInput();
    restoreCursor();
    const auto buttons = buttonsOf(r.buttons);
    const std::unique_ptr<QMessageBox> mb = makeBox(r);
    QMessageBox::StandardButton clicked;
    {
        // the box's own event loop is no end of the action that shows it
        const InAction waiting;
        clicked = static_cast<QMessageBox::StandardButton>(mb->exec());
    }
    for (const auto& b : buttons)
        if (b.first == clicked) return b.second;
    // closed with Esc or the title bar: the cancelling answer of the set
    for (const auto& b : buttons)
        if (b.second == Answer::Cancel || b.second == Answer::No) return b.second;
    return buttons.first().second;
}
}  // namespace

void show(const QString& text, Icon icon, const QString& title) {
    box({text, title, icon, Buttons::Ok, 1});
}

bool askYesNo(const QString& text, const QString& title, Icon icon, int defaultButton) {
    return box({text, title, icon, Buttons::YesNo, defaultButton}) == Answer::Yes;
}

HeldBoxes::HeldBoxes() : m_outer(std::exchange(g_holder, this)) {}

HeldBoxes::~HeldBoxes() { g_holder = m_outer; }

QList<Request> HeldBoxes::take() { return std::exchange(m_held, {}); }

bool input(const QString& prompt, const QString& title, QString* value) {
    if (g_input) return g_input(prompt, value);
    bool ok = false;
    const QString v = QInputDialog::getText(QApplication::activeWindow(),
                                            title.isEmpty() ? applicationTitle() : title, prompt,
                                            QLineEdit::Normal, value ? *value : QString(), &ok);
    if (ok && value) *value = v;
    return ok;
}

void tellDatabaseTrouble() {
    db::setOpenFailureTeller([](const QString& file, const QString& text) {
        // every command of a window opens the database anew: the first says why it cannot
        if (g_told.contains(file)) return;
        const bool held = g_holder != nullptr;
        show(text, Icon::Critical);
        if (held) return;  // told when its holder shows it
        g_told << file;
        awaitEndOfAction();
    });
    // a WAL of another copy set aside at the open: told once, and the work goes on
    platform::Database::setSetAsideListener(
        [](const QString&, const QString& text) { show(text, Icon::Information); });
    platform::Database::setTroubleListener([](const QString& file, const QString& notice) {
        if (g_told.contains(file)) return;
        for (const Notice& n : std::as_const(g_notices))
            if (n.file == file) return;
        g_notices << Notice{file, notice};
        awaitEndOfAction();
    });
}

namespace {
void filterInput() {
    static Stepper stepper;
    static const bool filtering = [] {
        qApp->installEventFilter(new InputDropper(qApp));
        WindowSystem::installWindowSystemEventHandler(&stepper);
        return true;
    }();
    Q_UNUSED(filtering);
}

// From the first paint of a long action to its end, input is dropped and the pointer waits.
void beginLongAction() {
    if (!g_dropping) {
        g_dropping = true;
        g_modalAtAction = QApplication::activeModalWidget();
        filterInput();
    }
    if (!g_waitCursor) {
        g_waitCursor = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    awaitEndOfAction();
}
}  // namespace

void awaitDue() {
    filterInput();
    g_boxDue = true;
}

void showDue(const QList<Request>& boxes) {
    // the first box due is up from now on, as it would be at the clerk's pace: it takes what waits
    if (std::exchange(g_boxDue, false) && !g_held.empty()) handOverHeld();
    for (const Request& r : boxes) box(r);
}

void paintDuringAction() {
    beginLongAction();
    const InAction painting;
    ++g_painting;
    // user input included: the dropper takes it now, rather than it running after the action
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --g_painting;
}

void paintDuringCheck() {
    filterInput();
    awaitEndOfAction();
    const InAction painting;
    // the window system's events come in the order they were made: the clerk's are held in it
    const int outer = std::exchange(g_checkLoops, loopsNow());
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    g_checkLoops = outer;
}

void waitDuringAction(int ms) {
    beginLongAction();
    const InAction waiting;
    ++g_painting;
    const auto painted = qScopeGuard([] { --g_painting; });
    QEventLoop pause;
    QTimer::singleShot(ms, &pause, &QEventLoop::quit);
    pause.exec();
}

void setAnswerer(Answerer a) { g_answerer = std::move(a); }

void setInputAnswerer(InputAnswerer a) { g_input = std::move(a); }

}  // namespace msg
