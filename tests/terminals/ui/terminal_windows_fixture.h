#pragma once
// The terminal windows' tests: the store context, controls found by name, and a recording tool.
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QThread>

#include "common/ui/forms.h"
#include "platform/settings.h"
#include "terminals/terminals_fixture.h"

namespace terminals_test {

inline const QString kNoFile = QStringLiteral("File Dati Terminalino non esiste ...");

class TerminalWindows : public TerminalsTest {
protected:
    void SetUp() override {
        TerminalsTest::SetUp();
        ModuleContext& c = ctx();
        c.drive = "c:";
        c.path_telxon_ord = "c:\\Telxon\\Dati\\Ord";
        exec("UPDATE clienti SET codfat = 809 WHERE codcliente = 1");
    }

    template <class T = QWidget>
    static T* child(Form* f, const char* name) {
        T* w = f->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    static void click(Form* f, const char* name) { child<QAbstractButton>(f, name)->click(); }
    static QString text(Form* f, const char* name) { return child<QLineEdit>(f, name)->text(); }

    // A tool that writes its arguments into ran.txt under the root.
    void recordingTool(platform::Key key, const QString& tag) const {
        const QString script = root() + "/tool.sh";
        if (!QFile::exists(script)) {
            writeFile(script, "#!/bin/sh\necho \"$@\" >> \"" + root().toUtf8() + "/ran.txt\"\n");
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        platform::Settings::setValue(key, "\"" + script + "\" " + tag + " \"due parole\"");
    }
    // What the tools wrote, once they have run (at most a few seconds).
    QString ran(int lines = 1) const {
        QElapsedTimer t;
        t.start();
        QString got;
        while (t.elapsed() < 5000) {
            got = QString::fromUtf8(readFile(root() + "/ran.txt"));
            if (got.count('\n') >= lines) break;
            QThread::msleep(20);
        }
        return got;
    }
};

}  // namespace terminals_test
