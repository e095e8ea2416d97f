#include "common/ui/msgbox.h"

#include <QApplication>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "common/db.h"
#include "common/ui/forms.h"
#include "platform/database.h"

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

void endOfAction();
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
    platform::Database::setTroubleListener([](const QString& file, const QString& notice) {
        if (g_told.contains(file)) return;
        for (const Notice& n : std::as_const(g_notices))
            if (n.file == file) return;
        g_notices << Notice{file, notice};
        awaitEndOfAction();
    });
}

void paintDuringAction() {
    const InAction painting;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void setAnswerer(Answerer a) { g_answerer = std::move(a); }

void setInputAnswerer(InputAnswerer a) { g_input = std::move(a); }

}  // namespace msg
