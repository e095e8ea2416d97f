#pragma once
// Every message box of the program goes through here, so that tests can answer them.
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace msg {

enum class Icon { None, Critical, Question, Warning, Information };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct Request {
    QString text;
    QString title;  // empty: the application's title
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    int defaultButton = 1;  // 1-based, as vbDefaultButton1..3
};

// The box as it is shown: over the active window, with the requested buttons and default.
std::unique_ptr<QMessageBox> makeBox(const Request& r);
// Shows the box and returns the answer. Without a scripted answerer it is modal and waits.
Answer box(const Request& r);
// The common plain box with an OK button.
void show(const QString& text, Icon icon = Icon::None, const QString& title = {});
// Yes/No with the second button (No) as default unless said otherwise; true on Yes.
bool askYesNo(const QString& text, const QString& title = {}, Icon icon = Icon::Question,
              int defaultButton = 2);

// Holds the plain boxes (an OK button, nothing to answer) asked for while it lives, in place of
// showing them: a box's own event loop must not run where the caller cannot have events handled,
// such as inside Qt's commit of a grid cell, which may close and free the cell's box under it.
// The holder shows them later, with box(). Holders nest; a question is never held.
class HeldBoxes {
public:
    HeldBoxes();
    ~HeldBoxes();
    HeldBoxes(const HeldBoxes&) = delete;
    HeldBoxes& operator=(const HeldBoxes&) = delete;
    // The boxes held so far, in the order asked; the holder holds none afterwards.
    QList<Request> take();

private:
    friend Answer box(const Request& r);
    QList<Request> m_held;
    HeldBoxes* m_outer;
};

// Boxes taken from a holder are to be shown once the program is back in its event loop (showDue).
// At the clerk's pace they would be up already: the input the window system sends from now on (keys
// queued behind the one that asked for them) waits for them.
void awaitDue();
// Shows the boxes awaitDue waited for. The input held meanwhile is handed over to them, and to what
// comes after them, in order, one event at a time, as at the clerk's pace.
void showDue(const QList<Request>& boxes);

// A text input box (InputBox). Returns false when cancelled.
bool input(const QString& prompt, const QString& title, QString* value);

QString applicationTitle();

// Tells the user, in a critical box, why the main database could not be opened
// (db::mainOrTell), and what the database layer finds about a damaged or unreadable database
// (platform::Database's trouble listener), once per action: the notice waits until the running
// action is back in the event loop, so a grid's fetch never opens a box in the middle of a paint,
// and is dropped when a box of that action carried it. A WAL of another copy of a database, set
// aside when the database opens, is told at once. Called once at start.
void tellDatabaseTrouble();
// Lets the windows paint in the middle of a long action. The action goes on: the notices it raised
// still wait for its end, as while one of its boxes is open. From its first paint to its end the
// pointer waits, and a click or key made meanwhile (the window manager's close too) is dropped,
// never run once the action is over; a box the action opens takes its own keys.
void paintDuringAction();
// The same, waiting `ms` milliseconds for what the action waits on.
void waitDuringAction(int ms);
// Lets the windows paint during a check the clerk did not start (the database layer's, of a store
// another program wrote to), begun in whatever the program was doing. What the window system sends
// about the clerk's doing meanwhile (keys, shortcuts, clicks, the wheel, the window manager's
// focus, activation and close) is held in one queue, in the order it came; once the program is back
// in its event loop all of it is handed over in that order, one event at a time, each once what the
// one before set going has run (a box it opened or answered, the window manager's focus on a window
// it opened), so that it acts as at the clerk's pace. Within a long action the action's rule holds
// for all of it. The check's window should take no focus and no pointer, so that the input stays
// the clerk's windows'.
void paintDuringCheck();

// Replaces the interactive boxes (tests). Pass nullptr to restore them.
using Answerer = std::function<Answer(const Request&)>;
using InputAnswerer = std::function<bool(const QString& prompt, QString* value)>;
void setAnswerer(Answerer a);
void setInputAnswerer(InputAnswerer a);

}  // namespace msg
