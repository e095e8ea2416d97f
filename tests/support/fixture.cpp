/*
 * Supports tests that run against a temporary installation root and drive the program's windows.
 * ScriptedBoxes installs itself as the answerer for message and input boxes, recording each
 * request and replying from queues; RealBoxes takes over the message boxes while it lives, letting
 * them show and pressing Return on them from a timer, and hands back to ScriptedBoxes in its
 * destructor. RootTest points the program's paths at a fresh temporary directory and resets
 * context, clock, window registry and printing before each test, then unloads windows and closes
 * databases after it. settle drains posted events and deferred deletes between steps.
 */
#include "support/fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "app/allwindows.h"
#include "common/clock.h"
#include "common/context.h"
#include "common/ui/forms.h"
#include "platform/database.h"
#include "platform/paths.h"
#include "platform/printer.h"

namespace testing_go {

ScriptedBoxes::ScriptedBoxes() { resume(); }

void ScriptedBoxes::resume() {
    // The callback captures this, so the object must outlive every box shown while it is
    // installed; the destructor uninstalls it.
    msg::setAnswerer([this](const msg::Request& r) {
        m_shown << r;
        // whenShown runs before the answer is chosen, so it sees the program's state as the box
        // appears.
        if (m_whenShown) m_whenShown(r);
        if (!m_answers.empty()) {
            const msg::Answer a = m_answers.front();
            m_answers.pop_front();
            return a;
        }
        // With no queued answer, a default button of 1 gives Yes or Ok and any other gives No or
        // Cancel; RetryCancel boxes get Cancel, AbortRetryIgnore boxes Abort, plain Ok boxes Ok.
        switch (r.buttons) {
            case msg::Buttons::YesNo:
            case msg::Buttons::YesNoCancel:
                return r.defaultButton == 1 ? msg::Answer::Yes : msg::Answer::No;
            case msg::Buttons::OkCancel:
                return r.defaultButton == 1 ? msg::Answer::Ok : msg::Answer::Cancel;
            case msg::Buttons::RetryCancel:
                return msg::Answer::Cancel;
            case msg::Buttons::AbortRetryIgnore:
                return msg::Answer::Abort;
            case msg::Buttons::Ok:
                break;
        }
        return msg::Answer::Ok;
    });
    msg::setInputAnswerer([this](const QString& prompt, QString* value) {
        m_prompts << prompt;
        const size_t index = m_inputCount++;
        // An empty input queue answers as cancelled.
        if (m_inputs.empty()) return false;
        const QString v = m_inputs.front();
        m_inputs.pop_front();
        // An entry queued by cancelInput is consumed and reported as a cancel, leaving value
        // untouched.
        if (!m_inputCancels.empty() && m_inputCancels.front() == index) {
            m_inputCancels.pop_front();
            return false;
        }
        if (value) *value = v;
        return true;
    });
}

RealBoxes::RealBoxes(ScriptedBoxes& scripted)
    : m_scripted(scripted), m_timer(std::make_unique<QTimer>()) {
    // Only the message answerer is removed; input prompts still go to the scripted queues.
    msg::setAnswerer(nullptr);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Ticks before the modal box is visible and active do nothing, so each box is answered
        // only once it has been activated.
        if (!box || !box->isVisible() || !box->isActiveWindow()) return;
        m_texts << box->text();
        // The top-level window of the box's parent is recorded, or null for a box without a
        // parent.
        m_over << (box->parentWidget() ? box->parentWidget()->window() : nullptr);
        // the key goes where the clerk's would: the box's focused button
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused && focused->window() == box ? focused : box, Qt::Key_Return);
    });
    m_timer->start(10);
}

// Restores the scripted answerer; m_timer is destroyed after this body runs, which stops the
// polling.
RealBoxes::~RealBoxes() { m_scripted.resume(); }

bool RealBoxes::allAnswered() const {
    // Waits up to 5000 ms for no modal widget to remain, then settles so that events left by the
    // last box are handled before the caller checks.
    const bool answered = QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 5000);
    settle();
    return answered;
}

ScriptedBoxes::~ScriptedBoxes() {
    msg::setAnswerer(nullptr);
    msg::setInputAnswerer(nullptr);
}

QStringList ScriptedBoxes::texts() const {
    QStringList t;
    for (const auto& r : m_shown) t << r.text;
    return t;
}

void RootTest::SetUp() {
    // An invalid m_dir means the temporary directory could not be created.
    ASSERT_TRUE(m_dir.isValid());
    platform::paths::setRoot(m_dir.path());
    resetContext();
    // The clock is reset here and again in TearDown, so a fixed time set by one test does not
    // carry into the next.
    clock_::setFixed(QDateTime());
    // every window reachable by name, as in the program (a test may register a stand-in over one)
    app::registerAllWindows();
    // no test reaches a real printer: prints are recorded unless a test asks for a file
    platform::PrintJob::setCapture(true);
    platform::PrintJob::resetPrinter();
    platform::PrintJob::setPdfFolder(QString());
}

void RootTest::TearDown() {
    // Windows are unloaded and settled before databases close, so the deferred deletes of forms
    // run while their connections still exist.
    forms::unloadAll();
    settle();
    platform::Database::closeAll();
    clock_::setFixed(QDateTime());
}

QString RootTest::native(const QString& windowsPath) const {
    return platform::paths::native(windowsPath);
}

void RootTest::writeFile(const QString& nativePath, const QByteArray& bytes) const {
    // Parent folders are created first, so a path deep under the root can be written in one call.
    QDir().mkpath(QFileInfo(nativePath).absolutePath());
    QFile f(nativePath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << nativePath.toStdString();
    f.write(bytes);
}

QByteArray RootTest::readFile(const QString& nativePath) const {
    QFile f(nativePath);
    // A missing or unreadable file reads as an empty array.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void settle() {
    // Three rounds let events posted while handling earlier ones, such as a delete queued by a
    // close, be processed as well.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        // Deferred deletes are not run by processEvents outside an event loop, so they are sent
        // explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

Form* showWithFile(const char* name, const QString& file) {
    Form* f = forms::showWindow(name);
    EXPECT_NE(f, nullptr) << name;
    // A missing window or an empty file name returns at once.
    if (!f || file.isEmpty()) return f;
    auto* files = f->findChild<QListWidget*>("File1");
    EXPECT_NE(files, nullptr) << name;
    // Exactly one item must match the file's text; the click goes to the centre of the first match
    // in the list's viewport.
    const auto item = files ? files->findItems(file, Qt::MatchExactly) : QList<QListWidgetItem*>();
    EXPECT_EQ(item.size(), 1) << file.toStdString();
    if (!item.isEmpty())
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                          files->visualItemRect(item[0]).center());
    return f;
}

}  // namespace testing_go
