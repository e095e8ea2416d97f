#include "common/ui/forms.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QMargins>
#include <QScreen>

#include "common/ui/cells.h"

namespace forms::detail {
namespace {
QHash<std::type_index, Form*>& registry() {
    static QHash<std::type_index, Form*> r;
    return r;
}
}  // namespace

namespace {
// What a window manager adds around a window (title bar and borders). A window learns its own only
// after the manager has framed it, some time after it is shown: until then it is taken to get what
// the windows framed before it got.
QMargins& knownFrame() {
    static QMargins m;
    return m;
}

QMargins ownFrame(const QWidget* w) {
    const QRect inner = w->geometry();
    const QRect outer = w->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// Places a window again each time its manager frames it anew, since the frame may push it past
// the screen's edge: a manager may frame a window in steps (its title bar before its borders),
// and the window first opened may be placed before any other was framed.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(QWidget* w) : QObject(w) {
        setObjectName(kName);
        w->installEventFilter(this);
    }
    // How a window's watch is found: a class without Q_OBJECT is no type findChild tells apart.
    static constexpr const char* kName = "go_frame_watch";
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize) {
            auto* w = static_cast<QWidget*>(o);
            const QMargins frame = ownFrame(w);
            if (!frame.isNull() && frame != m_placedFor) {
                m_placedFor = frame;
                keepOnScreen(w);
            }
        }
        return false;
    }

private:
    QMargins m_placedFor;
};

// Moves `w` so that its frame, taken to be `margins`, has its corner at `corner`. Qt places a
// window it has made by the frame it knows of the window, none before the manager has framed it:
// the window is moved by what it lacks of `margins`, as the manager then puts its frame around it.
void moveFrameTo(QWidget* w, QPoint corner, const QMargins& margins) {
    if (w->testAttribute(Qt::WA_WState_Created)) {
        const QMargins own = ownFrame(w);
        corner += QPoint(margins.left() - own.left(), margins.top() - own.top());
    }
    w->move(corner);
}
}  // namespace

QMargins frameMargins(const QWidget* w) {
    const QMargins own = ownFrame(w);
    if (!own.isNull()) knownFrame() = own;
    return own.isNull() && w->isWindow() ? knownFrame() : own;
}

void keepOnScreen(QWidget* w) {
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect avail = screen->availableGeometry();
    const QMargins margins = frameMargins(w);
    if (w->frameGeometry() == w->geometry() && w->isVisible() &&
        !w->findChild<QObject*>(FrameWatch::kName, Qt::FindDirectChildrenOnly) &&
        QGuiApplication::platformName() != QLatin1String("offscreen"))
        new FrameWatch(w);
    const QSize extra(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QRect frame = w->geometry().marginsAdded(margins);
    if (frame.width() > avail.width() || frame.height() > avail.height())
        w->resize(qMin(w->width(), avail.width() - extra.width()),
                  qMin(w->height(), avail.height() - extra.height()));
    const QRect now = w->geometry().marginsAdded(margins);
    QPoint to = now.topLeft();
    if (now.right() > avail.right()) to.setX(avail.right() - now.width() + 1);
    if (now.bottom() > avail.bottom()) to.setY(avail.bottom() - now.height() + 1);
    to.setX(qMax(to.x(), avail.left()));
    to.setY(qMax(to.y(), avail.top()));
    if (to != now.topLeft()) moveFrameTo(w, to, margins);
}

Form* find(std::type_index t) { return registry().value(t, nullptr); }
void add(std::type_index t, Form* f) { registry().insert(t, f); }
void remove(Form* f) {
    auto& r = registry();
    for (auto it = r.begin(); it != r.end();) {
        if (it.value() == f)
            it = r.erase(it);
        else
            ++it;
    }
}
void unload(std::type_index t) {
    if (Form* f = find(t)) f->unloadMe();
}
}  // namespace forms::detail

namespace forms {
void centre(QWidget* w, const QRect& area) {
    const QMargins margins = detail::frameMargins(w);
    const QSize outer = w->size().grownBy(margins);
    detail::moveFrameTo(w,
                        {area.x() + (area.width() - outer.width()) / 2,
                         area.y() + (area.height() - outer.height()) / 2},
                        margins);
    detail::keepOnScreen(w);
}

void unloadAll() {
    // windows may unload others while closing: take one at a time
    for (int guard = 0; guard < 1000; ++guard) {
        Form* f = nullptr;
        for (Form* g : detail::registry()) {
            f = g;
            break;
        }
        if (!f) return;
        detail::remove(f);
        delete f;
    }
}
int count() { return detail::registry().size(); }

namespace {
QHash<QString, Entry>& names() {
    static QHash<QString, Entry> n;
    return n;
}
}  // namespace

void registerWindow(const QString& name, Entry entry) {
    names().insert(name, std::move(entry));
    emit Registry::instance().registered(name);
}
bool isRegistered(const QString& name) { return names().contains(name); }
QStringList registeredNames() { return names().keys(); }
Form* showWindow(const QString& name) {
    const auto it = names().constFind(name);
    if (it == names().constEnd() || !it->show) return nullptr;
    const auto show = it->show;  // the window may register others while it loads
    return show();
}
void unloadWindow(const QString& name) {
    const auto it = names().constFind(name);
    if (it == names().constEnd() || !it->unload) return;
    const auto unload = it->unload;
    unload();
}
Form* loadedWindow(const QString& name) {
    const auto it = names().constFind(name);
    return it == names().constEnd() || !it->instance ? nullptr : it->instance();
}
Form* loadWindow(const QString& name) {
    const auto it = names().constFind(name);
    if (it == names().constEnd() || !it->load) return nullptr;
    const auto load = it->load;
    return load();
}
Registry& Registry::instance() {
    static Registry r;
    return r;
}
}  // namespace forms

Form::Form(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_DeleteOnClose, false); }

Form::~Form() {
    forms::detail::remove(this);
    // QWidget's own teardown hides the boxes, and a box that loses its focus says so: the
    // window's handlers must not run once its own part is gone
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

void Form::unloadMe() {
    if (m_unloading) return;
    m_unloading = true;
    forms::detail::remove(this);
    formUnload();
    // close(), not hide(): the program ends when its last window closes
    close();
    deleteLater();
}

void Form::closeEvent(QCloseEvent* e) {
    if (m_unloading) {
        e->accept();
        return;
    }
    // the window manager's close (its box, Alt+F4) leaves what is being typed, as a click on the
    // window's own exit does, so that it is kept or refused as there; a refused text keeps the
    // window open, as a refused row does: its box comes over it
    if (typingRefused() || !queryUnload()) {
        e->ignore();
        return;
    }
    e->accept();
    unloadMe();
}

void Form::leaveTyping() {
    for (QAbstractItemView* grid : findChildren<QAbstractItemView*>()) ui::leaveCell(grid);
}

bool Form::typingRefused() {
    leaveTyping();
    return ui::refusalWaiting(this);
}
