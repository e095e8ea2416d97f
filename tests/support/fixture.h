#pragma once
// Test fixtures: a temporary installation root, scripted message boxes, helpers to let Qt settle.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>

#include "common/ui/msgbox.h"

class Form;
class QTimer;
class QWidget;

namespace testing_go {

// Records every message box shown and answers them from a queue (default: the box's default
// button).
class ScriptedBoxes {
public:
    ScriptedBoxes();
    ~ScriptedBoxes();
    // Answers the boxes again (after RealBoxes).
    void resume();
    void answer(msg::Answer a) { m_answers.push_back(a); }
    void answerInput(const QString& text) { m_inputs.push_back(text); }
    void cancelInput() {
        m_inputs.push_back(QString());
        m_inputCancels.push_back(m_inputs.size() - 1);
    }
    // Runs `f` while each box is shown, before it is answered (what the program did before asking).
    void whenShown(std::function<void(const msg::Request&)> f) { m_whenShown = std::move(f); }
    const QList<msg::Request>& shown() const { return m_shown; }
    QStringList texts() const;
    QString last() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    void clear() { m_shown.clear(); }
    QStringList prompts() const { return m_prompts; }

private:
    std::deque<msg::Answer> m_answers;
    std::deque<QString> m_inputs;
    std::deque<size_t> m_inputCancels;
    size_t m_inputCount = 0;
    QList<msg::Request> m_shown;
    QStringList m_prompts;
    std::function<void(const msg::Request&)> m_whenShown;
};

// While it lives the message boxes are shown for real, each in its own modal loop as on the
// clerk's screen, and answered by Return on the box once it is up and active (a window manager
// activates it only after a while, and the window under it loses its focus then, as in front of
// the clerk); the scripted answerer takes them again afterwards.
class RealBoxes {
public:
    explicit RealBoxes(ScriptedBoxes& scripted);
    ~RealBoxes();
    RealBoxes(const RealBoxes&) = delete;
    RealBoxes& operator=(const RealBoxes&) = delete;
    // The texts of the boxes answered so far.
    QStringList texts() const { return m_texts; }
    // Whether every box shown is answered within a few seconds, the events it left handled.
    bool allAnswered() const;
    // The window each of them was shown over, compared only (it may be gone).
    QList<const QWidget*> over() const { return m_over; }
    void clear() {
        m_texts.clear();
        m_over.clear();
    }

private:
    ScriptedBoxes& m_scripted;
    QStringList m_texts;
    QList<const QWidget*> m_over;
    std::unique_ptr<QTimer> m_timer;
};

// A fresh installation root for each test: context reset, no open databases or windows.
class RootTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString root() const { return m_dir.path(); }
    // Native path under the root of a Windows path of the program ("\omba\dati.mdb").
    QString native(const QString& windowsPath) const;
    void writeFile(const QString& nativePath, const QByteArray& bytes) const;
    QByteArray readFile(const QString& nativePath) const;

    QTemporaryDir m_dir;
    ScriptedBoxes boxes;
};

// Processes pending events, including deferred deletes of unloaded windows.
void settle();

// Shows window `name` and, unless `file` is empty, clicks `file` in its file list ("File1").
Form* showWithFile(const char* name, const QString& file);

}  // namespace testing_go
