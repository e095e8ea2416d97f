// The modem and ADSL launcher of the wholesaler's download.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QThread>

#include "common/ui/forms.h"
#include "downloads/ui/trxlic.h"
#include "platform/settings.h"
#include "support/fixture.h"

using namespace testing_go;
using platform::Key;
using platform::Settings;

namespace {

// Fixture with a shell script that appends its arguments, one line per run, to ran.txt in the test
// root, so a test can see whether and how the modem command was started.
class TrxLicTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        script = root() + "/modem.sh";
        writeFile(script, "#!/bin/sh\necho \"$@\" >> \"" + root().toUtf8() + "/ran.txt\"\n");
        // Owner execute permission lets the script run as a program.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // What the script wrote once it ran (a few seconds at most).
    QByteArray ran() const {
        // ran() polls every 20 ms for up to five seconds, then waits 50 ms more so the write has
        // finished; it returns an empty array if the file never appeared.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000 && !QFile::exists(root() + "/ran.txt")) QThread::msleep(20);
        QThread::msleep(50);
        return QFile::exists(root() + "/ran.txt") ? readFile(root() + "/ran.txt") : QByteArray();
    }
    TrxLic* open() {
        // Every opening also checks that Label3 starts hidden.
        TrxLic* w = forms::show<TrxLic>();
        EXPECT_TRUE(w);
        EXPECT_TRUE(w->findChild<QLabel*>("Label3")->isHidden());
        return w;
    }
    QString script;
};

TEST_F(TrxLicTest, ModemStartsTheConnectionAndOpensTheDownload) {
    // The script path is quoted, so a test root that contains spaces still names one program.
    Settings::setValue(Key::PriceListModemCommand, "\"" + script + "\" connetti \"due parole\"");
    TrxLic* w = open();
    EXPECT_EQ(w->windowTitle(), "Aggiornamento Listini");
    EXPECT_EQ(w->findChild<QPushButton*>("Cmd_ric")->text(), "Modem");
    // Modem starts the command, closes this window and opens TrxLis, with no message box.
    w->findChild<QPushButton*>("Cmd_ric")->click();
    settle();
    EXPECT_FALSE(forms::isLoaded<TrxLic>());
    EXPECT_TRUE(forms::loadedWindow("TrxLis"));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(ran(), "connetti due parole\n");
}

TEST_F(TrxLicTest, AdslStartsNothing) {
    Settings::setValue(Key::PriceListModemCommand, "\"" + script + "\" connetti");
    open()->findChild<QPushButton*>("Command2")->click();
    settle();
    EXPECT_FALSE(forms::isLoaded<TrxLic>());
    EXPECT_TRUE(forms::loadedWindow("TrxLis"));
    // A 300 ms pause gives any command that had been started time to write its line; none appears.
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(root() + "/ran.txt"));
}

TEST_F(TrxLicTest, ModemWithoutAWorkingCommandStays) {
    struct Case {
        const char* name;
        QString command;
        QString message;  // a part of the one message
    };
    // An empty command gets a message naming the settings key; a program that is not there gets
    // one naming the file.
    const Case cases[] = {
        {"no command", "", "pricelist/modem_command"},
        {"a program that is not there", root() + "/manca.sh", "manca.sh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        Settings::setValue(Key::PriceListModemCommand, c.command);
        TrxLic* w = open();
        w->findChild<QPushButton*>("Cmd_ric")->click();
        settle();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.last().contains(c.message)) << boxes.last().toStdString();
        // After a failed start the window stays open with Label3 hidden and TrxLis not loaded;
        // Command1 then closes it.
        EXPECT_TRUE(forms::isLoaded<TrxLic>());
        EXPECT_TRUE(w->findChild<QLabel*>("Label3")->isHidden());
        EXPECT_FALSE(forms::loadedWindow("TrxLis"));
        w->findChild<QPushButton*>("Command1")->click();
        settle();
        EXPECT_FALSE(forms::isLoaded<TrxLic>());
    }
}

}  // namespace
