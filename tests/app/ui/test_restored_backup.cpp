// A power cut, and then the last backup copied over the database, the -wal file of the replaced
// database left beside it: the program, started again, sets that file aside, says so in one box
// naming it, and works on the backup as it is. A power cut with nothing restored keeps every
// committed row. The program that dies runs in a child process (this test program again, running
// a helper below) killed with SIGKILL.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/context.h"
#include "common/db.h"
#include "common/ui/forms.h"
#include "platform/paths.h"
#include "shell/ui/back01.h"
#include "shell/ui/main.h"
#include "shell/ui/startup.h"
#include "support/articles_data.h"
#include "support/fixture.h"
#include "support/kill_harness.h"

namespace {

constexpr int kDemoArticles = 400;
constexpr int kMore = 300;  // articles added after the backup, and again in the killed session

QString mainFile() { return platform::paths::native("\\omba\\dati.db"); }
QString backupFile() { return platform::paths::native("\\copia.db"); }

// The program at work: started, the backup made, articles added, closed.
class Program : public testing_go::RootTest {
protected:
    // The program's start, as at every start.
    static void start() {
        resetContext();
        ASSERT_EQ(shell::start(), 0);
        testing_go::settle();
    }
    // "Crea Backup" from the main window, into c:\copia.db.
    static void makeBackup() {
        forms::instance<Main>()->action("mnubak")->trigger();
        auto* w = forms::instance<back01>();
        ASSERT_TRUE(w);
        QTest::mouseClick(w->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        auto* path = w->findChild<QLineEdit*>("Text1");
        QTest::keyClick(path, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(path, "c:\\copia.db");
        QTest::mouseClick(w->findChild<QPushButton*>("cmdok"), Qt::LeftButton);
        ASSERT_TRUE(QFile::exists(backupFile()));
        QTest::mouseClick(w->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    }
    static void addMoreArticles() {
        auto d = db::main();
        ASSERT_TRUE(d);
        const int first = d->scalar("SELECT max(codart) + 1 FROM articolo").toInt();
        for (int i = first; i < first + kMore; ++i)
            ASSERT_TRUE(d->exec("INSERT INTO articolo (codart, desart, umart) VALUES (?, ?, 'CT')",
                                {i, QStringLiteral("ARTICOLO NUOVO %1").arg(i)}));
    }
    // The program closed by its main window's "Uscita"; its process ends with it.
    static void exitProgram() {
        forms::instance<Main>()->action("mnuext")->trigger();
        testing_go::settle();
        forms::unloadAll();
        testing_go::settle();
        platform::Database::closeAll();
    }
};

// Run only by the tests below, in a child process: the program works and is killed.
class RestoredBackupKillChild : public Program {};
TEST_F(RestoredBackupKillChild, DISABLED_BackupThenMoreArticlesUntilKilled) {
    if (testing_go::killChildRoot().isEmpty()) GTEST_SKIP();
    platform::paths::setRoot(testing_go::killChildRoot());
    start();
    makeBackup();
    addMoreArticles();
    testing_go::waitForTheKill();
}
TEST_F(RestoredBackupKillChild, DISABLED_MoreArticlesUntilKilled) {
    if (testing_go::killChildRoot().isEmpty()) GTEST_SKIP();
    platform::paths::setRoot(testing_go::killChildRoot());
    start();
    addMoreArticles();
    testing_go::waitForTheKill();
}

class RestoredBackup : public Program {
protected:
    void SetUp() override {
        Program::SetUp();
        ASSERT_EQ(articles_test::fillDemoStore(root(), kDemoArticles), "");
    }
    // The program started again after the kill, its boxes answered by Return on them, and
    // closed: the texts of the boxes.
    QStringList startAndExit(bool* started) {
        testing_go::RealBoxes real(boxes);
        resetContext();
        *started = shell::start() == 0;
        testing_go::settle();
        if (*started) exitProgram();
        platform::Database::closeAll();
        return real.texts();
    }
    int articles() {
        auto d = db::main();
        const int n = d ? d->scalar("SELECT count(*) FROM articolo").toInt() : -1;
        platform::Database::closeAll();
        return n;
    }
    void killProgram(const char* childTest) {
        platform::Database::closeAll();
        testing_go::killChildPastHalf(childTest, root());
        ASSERT_TRUE(QFile::exists(mainFile() + "-wal"));
    }
};

TEST_F(RestoredBackup, TheBackupCopiedOverAfterAPowerCutIsTheStoresFileAndTheSessionIsSetAside) {
    const struct {
        const char* name;
        std::function<void()> work;
    } cases[] = {
        {"the backup made in the session the power cut ended",
         [&] {
             killProgram("RestoredBackupKillChild.DISABLED_BackupThenMoreArticlesUntilKilled");
         }},
        {"the backup made in an earlier session, ended by Uscita",
         [&] {
             start();
             makeBackup();
             addMoreArticles();
             exitProgram();
             killProgram("RestoredBackupKillChild.DISABLED_MoreArticlesUntilKilled");
         }},
    };
    const QString folder = QFileInfo(mainFile()).absolutePath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(backupFile());
        for (const QString& f :
             QDir(folder).entryList({"dati.db-*.sessione-interrotta-*"}, QDir::Files))
            QFile::remove(folder + "/" + f);
        c.work();
        if (HasFatalFailure()) return;
        const QByteArray backup = readFile(backupFile());
        const QByteArray wal = readFile(mainFile() + "-wal");
        writeFile(mainFile(), backup);  // copied over the file, the -wal and -shm files left

        bool started = false;
        QStringList said = startAndExit(&started);
        EXPECT_TRUE(started);
        ASSERT_EQ(said.size(), 1) << said.join("\n---\n").toStdString();
        const QStringList aside =
            QDir(folder).entryList({"dati.db-wal.sessione-interrotta-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        const QString walAside = folder + "/" + aside.first();
        EXPECT_EQ(readFile(walAside), wal);
        EXPECT_TRUE(said[0].startsWith("Il database " + mainFile() + " non è il file su cui"))
            << said[0].toStdString();
        EXPECT_TRUE(said[0].contains(walAside)) << said[0].toStdString();
        EXPECT_FALSE(said[0].contains("danneggiato"));
        EXPECT_EQ(readFile(mainFile()), backup);
        EXPECT_EQ(articles(), kDemoArticles);  // the backup's

        // the next start: nothing more to say
        said = startAndExit(&started);
        EXPECT_TRUE(started);
        EXPECT_EQ(said, QStringList());
        EXPECT_EQ(articles(), kDemoArticles);
    }
}

TEST_F(RestoredBackup, APowerCutWithNothingRestoredKeepsEveryRow) {
    killProgram("RestoredBackupKillChild.DISABLED_MoreArticlesUntilKilled");
    bool started = false;
    EXPECT_EQ(startAndExit(&started), QStringList());
    EXPECT_TRUE(started);
    EXPECT_FALSE(QFile::exists(mainFile() + "-wal"));
    EXPECT_EQ(articles(), kDemoArticles + kMore);
}

}  // namespace
