#pragma once
// Every window is a single instance, created and loaded on first use, as the original forms are.
#include <QAbstractButton>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <typeindex>

// Base of every window: the load step runs once per load; queryUnload may refuse the close.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;
    // The load step (Form_Load). Called by the registry once after construction.
    virtual void formLoad() {}
    // Asked before the window unloads; false keeps it open (QueryUnload with Cancel).
    virtual bool queryUnload() { return true; }
    // Runs once when the window unloads, whichever way it goes (Form_Unload).
    virtual void formUnload() {}
    // Closes and destroys the window (Unload Me).
    void unloadMe();
    // Reads again from the database what the window shows (after another window wrote to it).
    virtual void reloadData() {}

protected:
    // Hands over what is being typed, as leaving it does: the cell being edited in each grid, and
    // the window's own boxes where it adds them. A text refused then waits to be told.
    virtual void leaveTyping();
    // A click on `button` runs `command` once what is being typed is left, unless that refused a
    // text: the command then does nothing, the box comes over the window, and the keys go on from
    // the refused text.
    template <class W>
    void onCommand(QAbstractButton* button, void (W::*command)()) {
        connect(button, &QAbstractButton::clicked, this, [this, command] {
            if (!typingRefused()) (static_cast<W*>(this)->*command)();
        });
    }
    void closeEvent(QCloseEvent* e) override;

private:
    // Leaves what is being typed; true when a text refused waits to be told over this window.
    bool typingRefused();

    bool m_unloading = false;
};

namespace forms {

namespace detail {
// Moves (and if need be shrinks) a window so that it lies inside the screen it opens on.
void keepOnScreen(QWidget* w);
// The frame a window manager puts around `w`: its own once it has one, else the last one seen.
QMargins frameMargins(const QWidget* w);
Form* find(std::type_index t);
void add(std::type_index t, Form* f);
void remove(Form* f);
void unload(std::type_index t);
}  // namespace detail

// The loaded instance, or nullptr.
template <class T>
T* instance() {
    return static_cast<T*>(detail::find(typeid(T)));
}
template <class T>
bool isLoaded() {
    return instance<T>() != nullptr;
}
// Loads without showing (a reference to a member of an unloaded form).
template <class T>
T* load() {
    if (T* f = instance<T>()) return f;
    T* f = new T(nullptr);
    detail::add(typeid(T), f);
    f->formLoad();
    return instance<T>();  // the load step may have unloaded it again
}
// Loads when needed, shows non-modal and brings forward.
template <class T>
T* show() {
    T* f = load<T>();
    if (!f) return nullptr;
    f->show();
    detail::keepOnScreen(f);
    f->raise();
    f->activateWindow();
    return f;
}
template <class T>
void unload() {
    detail::unload(typeid(T));
}
// Unloads every loaded window (tests, program end).
void unloadAll();
// Places a window with its frame in the middle of `area`, and inside the screen.
void centre(QWidget* w, const QRect& area);
// How many windows are loaded.
int count();

// Windows by name ("ord02", "TrxLis2"): how a window reaches a window of another area, whose
// header it may not include. Each area registers its windows once at start.
struct Entry {
    std::function<Form*()> show;      // loads when needed, shows, brings forward
    std::function<void()> unload;     // unloads when loaded
    std::function<Form*()> instance;  // the loaded window, or nullptr
    std::function<Form*()> load;      // loads without showing
};
void registerWindow(const QString& name, Entry entry);
template <class T>
void registerForm(const QString& name) {
    registerWindow(name, Entry{[] { return static_cast<Form*>(show<T>()); }, [] { unload<T>(); },
                               [] { return static_cast<Form*>(instance<T>()); },
                               [] { return static_cast<Form*>(load<T>()); }});
}
bool isRegistered(const QString& name);
// Every registered name (tests open every window).
QStringList registeredNames();
// The shown window, or nullptr when none is registered under that name (or its load refused).
Form* showWindow(const QString& name);
void unloadWindow(const QString& name);
// The loaded window of that name, or nullptr.
Form* loadedWindow(const QString& name);
// Loads without showing (a reference to a member of a window that is not loaded).
Form* loadWindow(const QString& name);

// Tells when a registration was added (the main window enables the commands that show it).
class Registry : public QObject {
    Q_OBJECT
public:
    static Registry& instance();
signals:
    void registered(const QString& name);
};

}  // namespace forms
