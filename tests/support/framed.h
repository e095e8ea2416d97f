#pragma once
// The program at a real screen (scripts/under-window-manager.sh): its binary in a child process,
// the clerk's keys sent through the window system (xdotool), which queues them while the program
// works, and another program (the sqlite3 shell) at work on the same store.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace testing_go {

// Whether the tests run on a real X server, with xdotool to type.
bool framed();
// xdotool run with `args`, to its end: what it printed.
QString xdotool(const QStringList& args);
QString activeWindow();
QString windowName(const QString& id);

// The program's binary `program` at work on the store `root`, started as the clerk starts it; its
// windows are found by its process id, and the clerk's keys reach them through the window system.
class Running {
public:
    Running(const QString& program, const QString& root);
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    QStringList windows() const;
    // What its windows are called, for the messages.
    QString described() const;
    // Its main window, up and active with nothing over it (a box would be): its id.
    void waitForMainWindow(QString* id);
    // A window come after the `known` ones, named `name` and active: its id.
    void waitForNewWindow(const QStringList& known, const QString& name, QString* id);
    // The window `id` made the active one (asked for again while it is not, as the clerk would
    // click it again).
    void activate(const QString& id);
    // The clerk's keys on the window `id`, made the active one first, `delay` milliseconds apart
    // (xdotool's own: 12).
    void keysOn(const QString& id, const QStringList& keys, int delay = 12);
    // A menu of the window `id` opened by its key, then its entry chosen by its key.
    void menuEntry(const QString& id, const QString& menuKey, const QString& entryKey);
    // The order list of the main window `main`, by "Ordini", "Gestione": its id.
    void orderList(const QString& main, QString* list);
    // A new order from the main window `main`: the list's "Nuovo", which writes the order as the
    // editor opens on it. `editor` gets the editor's window.
    void newOrder(const QString& main, QString* editor);
    // The list's first order (the first still to be sent), by its "Modifica". `editor` gets the
    // editor's window.
    void firstOrder(const QString& main, QString* editor);
    // Its end: true once it ended by itself with the exit status 0.
    bool endedWell();
    bool running() const;
    QString errors();

private:
    QProcess m_process;
    QString m_err;
};

// The notices the program shows over its windows (a check's, which no window manager frames),
// watched from its start to `came()` (xev): a notice shown for a moment is seen, however short the
// moment.
class Notices {
public:
    Notices();
    ~Notices();
    Notices(const Notices&) = delete;
    Notices& operator=(const Notices&) = delete;
    // Whether a notice was shown since its start.
    bool came();

private:
    QProcess m_spy;
};

// The other program: the sqlite3 shell running `sql` on the database `file`, to its end. `out`
// gets what it printed.
void otherProgram(const QString& file, const QString& sql, QString* out = nullptr);
// The codes of the other program's articles: committed before its checkpoint, by it, and after it.
constexpr int kOtherBefore = 900000;
constexpr int kOtherWith = 905000;
constexpr int kOtherAfter = 910000;
constexpr int kOtherCommits = 3;  // before the checkpoint, and again after it
// The wide rows it commits at once, past the 1000 pages of WAL at which the shell checkpoints by
// itself.
constexpr int kOtherWide = 1200;
// The other program's work on `file`: it commits articles, then (after `between`) runs
// `checkpoint`, which writes its WAL into the file, and commits more, which begins the WAL anew.
void otherProgramBeginsItsWalAnew(const QString& file, const QString& checkpoint,
                                  const std::function<void()>& between = {});
// `n` articles from the code `first` on, each in a commit of its own.
QString articlesSql(int first, int n);
// `n` articles from the code `first` on, each about a page wide, in one commit: past the 1000
// pages of WAL at which the shell checkpoints by itself.
QString wideArticlesSql(int first, int n);
// The salts of the WAL beside `file`, which a WAL begun anew changes.
QByteArray walSalts(const QString& file);

}  // namespace testing_go
