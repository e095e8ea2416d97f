// A power cut, and then the last backup copied over the database, the -wal file of the replaced
// database left beside it: the program, started again, sets that file aside, says so in one box
// naming it, and works on the backup as it is. A power cut with nothing restored keeps every
// committed row. The program that dies runs in a child process (this test program again, running
// a helper below) killed with SIGKILL. The framed tests go through the same at a real screen
// (scripts/under-window-manager.sh), with the clerk's keys sent by xdotool; elsewhere they skip.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "common/context.h"
#include "common/db.h"
#include "common/ui/forms.h"
#include "orders/ui/ord02.h"
#include "orders/ui/ord03.h"
#include "platform/database.h"
#include "platform/paths.h"
#include "platform/walorigin.h"
#include "shell/ui/back01.h"
#include "shell/ui/main.h"
#include "shell/ui/startup.h"
#include "support/articles_data.h"
#include "support/damage.h"
#include "support/fixture.h"
#include "support/framed.h"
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
TEST_F(RestoredBackupKillChild, DISABLED_TableAddedUntilKilled) {
    if (testing_go::killChildRoot().isEmpty()) GTEST_SKIP();
    platform::paths::setRoot(testing_go::killChildRoot());
    start();
    auto d = db::main();
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->exec(testing_go::lastTableSql()));
    testing_go::waitForTheKill();
}
TEST_F(RestoredBackupKillChild, DISABLED_NewOrderUntilKilled) {
    if (testing_go::killChildRoot().isEmpty()) GTEST_SKIP();
    platform::paths::setRoot(testing_go::killChildRoot());
    start();
    // "Nuovo" of the order list writes the order as the editor opens on it
    forms::instance<Main>()->action("mnugestord")->trigger();
    auto* list = forms::instance<Ord03>();
    ASSERT_TRUE(list);
    QTest::mouseClick(list->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    testing_go::settle();
    ASSERT_TRUE(forms::isLoaded<ord02>());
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
    // The program started at the real screen: its main window up, and no second box come.
    static void startAtTheScreen() {
        resetContext();
        ASSERT_EQ(shell::start(), 0);
        auto* main = forms::instance<Main>();
        ASSERT_TRUE(main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        QTest::qWait(500);  // a second box would be up by now
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // What the start said: one box, naming the file the session's -wal file was set aside as,
    // which holds the bytes `wal`.
    void expectOneSetAsideBox(const QStringList& said, const QByteArray& wal) const {
        ASSERT_EQ(said.size(), 1) << said.join("\n---\n").toStdString();
        EXPECT_TRUE(said[0].startsWith("Il database " + mainFile() + " non è il file su cui"))
            << said[0].toStdString();
        const QString folder = QFileInfo(mainFile()).absolutePath();
        const QStringList aside =
            QDir(folder).entryList({"dati.db-wal.sessione-interrotta-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        const QString walAside = folder + "/" + aside.first();
        EXPECT_EQ(readFile(walAside), wal);
        EXPECT_TRUE(said[0].contains(walAside)) << said[0].toStdString();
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

// A copy that grew apart from the crashed store where the crashed session's -wal file reaches the
// schema, put back: the two read together are malformed from the first read of the schema on.
// With the -wal file's records, or with none left, the program starts, says so in one box and
// works on the copy.
TEST_F(RestoredBackup, ASoundCopyWhosePairWithTheCrashedSessionCannotBeReadStarts) {
    const QString folder = QFileInfo(mainFile()).absolutePath();
    const QString state = platform::walorigin::stateRecordFolder();
    const QByteArray demo = readFile(mainFile());
    for (const bool recordsLost : {false, true}) {
        SCOPED_TRACE(recordsLost ? "no record left" : "the records kept");
        for (const QString& f : QDir(folder).entryList({"dati.db-*"}, QDir::Files))
            QFile::remove(folder + "/" + f);
        writeFile(mainFile(), demo);
        ASSERT_NO_FATAL_FAILURE(testing_go::spreadSchema(mainFile()));
        const QString copy = backupFile();
        writeFile(copy, readFile(mainFile()));
        ASSERT_NO_FATAL_FAILURE(testing_go::growApart(copy));
        killProgram("RestoredBackupKillChild.DISABLED_TableAddedUntilKilled");
        if (HasFatalFailure()) return;
        const QByteArray restored = readFile(copy);
        const QByteArray wal = readFile(mainFile() + "-wal");
        writeFile(mainFile(), restored);
        if (recordsLost) {
            QFile::remove(platform::walorigin::recordFile(mainFile()));
            QDir(state).removeRecursively();
        }
        // the pair as SQLite alone reads it: malformed from the schema on
        EXPECT_FALSE(testing_go::schemaReads(mainFile()));

        bool started = false;
        ASSERT_NO_FATAL_FAILURE(expectOneSetAsideBox(startAndExit(&started), wal));
        EXPECT_TRUE(started);
        EXPECT_EQ(readFile(mainFile()), restored);
        EXPECT_EQ(articles(), kDemoArticles);
        auto d = db::main();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->scalar("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(d->scalar("SELECT count(*) FROM nuova_7"), 1);
        platform::Database::closeAll();
        bool again = false;
        EXPECT_EQ(startAndExit(&again), QStringList());
        EXPECT_TRUE(again);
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

// The message boxes shown for real while it lives, each answered as the clerk does: Return at the
// keyboard (xdotool), once the window manager has made the box the active window.
class KeyboardBoxes {
public:
    explicit KeyboardBoxes(testing_go::ScriptedBoxes& scripted) : m_scripted(scripted) {
        msg::setAnswerer(nullptr);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(10);
    }
    ~KeyboardBoxes() { m_scripted.resume(); }
    QStringList texts() const { return m_texts; }

private:
    void look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (!m_seen.contains(box)) {
            m_seen << box;
            m_texts << box->text();
            m_since.start();
        }
        if (m_pressed == box) {
            // closed here, so that a box deaf to its key fails the test instead of hanging it
            if (m_since.elapsed() > 10000) {
                ADD_FAILURE() << "the box did not take Return: " << box->text().toStdString();
                box->reject();
            }
            return;
        }
        if (!box->isVisible() || !box->isActiveWindow()) return;
        m_pressed = box;
        m_since.start();
        QProcess::execute("xdotool", {"key", "Return"});
    }

    testing_go::ScriptedBoxes& m_scripted;
    QTimer m_timer;
    QList<QPointer<QMessageBox>> m_seen;
    QPointer<QMessageBox> m_pressed;
    QElapsedTimer m_since;
    QStringList m_texts;
};

// The order numbers a database file holds read alone, without the -wal file beside it.
QStringList ordersOfTheFileAlone(const QString& file) {
    QTemporaryDir dir;
    QFile::copy(file, dir.filePath("solo.db"));
    QStringList numbers;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "solo");
        d.setDatabaseName(dir.filePath("solo.db"));
        d.open();
        QSqlQuery q("SELECT numero FROM testa ORDER BY numero", d);
        while (q.next()) numbers << q.value(0).toString();
    }
    QSqlDatabase::removeDatabase("solo");
    return numbers;
}

TEST_F(RestoredBackup, AFramedStartOverACopiedFolderShowsTheCrashedSessionsOrder) {
    if (!testing_go::framed()) GTEST_SKIP() << "needs an X server and xdotool";
    ASSERT_NO_FATAL_FAILURE(killProgram("RestoredBackupKillChild.DISABLED_NewOrderUntilKilled"));
    // the demo store's orders are 1 to 3: the session's order 4 is in the -wal file alone
    ASSERT_EQ(ordersOfTheFileAlone(mainFile()).join(" "), "1 2 3");
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath("negozio");
    ASSERT_EQ(QProcess::execute("cp", {"-a", root(), copy}), 0);
    platform::paths::setRoot(copy);

    KeyboardBoxes real(boxes);
    resetContext();
    ASSERT_EQ(shell::start(), 0);
    auto* main = forms::instance<Main>();
    ASSERT_TRUE(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    // Ordini, Gestione: by the keys of the menu
    QProcess::execute("xdotool", {"key", "alt+o"});
    ASSERT_TRUE(QTest::qWaitFor([] {
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return m && m->objectName() == "mnuordini";
    }));
    QProcess::execute("xdotool", {"key", "g"});
    ASSERT_TRUE(QTest::qWaitFor([] { return forms::isLoaded<Ord03>(); }));
    auto* list = forms::instance<Ord03>();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    auto* grid = list->findChild<QTableWidget*>("flex1");
    ASSERT_TRUE(grid);
    int numero = 0;
    while (numero < grid->columnCount() && grid->horizontalHeaderItem(numero)->text() != "Numero")
        ++numero;
    QStringList numbers;  // the orders still to be sent: the demo store's 2 and 3, and the new one
    for (int r = 0; r < grid->rowCount(); ++r) numbers << grid->item(r, numero)->text();
    EXPECT_EQ(numbers.join(" "), "2 3 4");
    EXPECT_TRUE(real.texts().isEmpty()) << real.texts().join("\n---\n").toStdString();
    EXPECT_EQ(QDir(copy + "/omba").entryList({"*sessione-interrotta*"}, QDir::Files).join(" "), "");
    forms::unloadAll();
    testing_go::settle();
    platform::Database::closeAll();
}

TEST_F(RestoredBackup, AFramedStartOverARestoredBackupTellsItInOneBoxThenShowsTheBackup) {
    if (!testing_go::framed()) GTEST_SKIP() << "needs an X server and xdotool";
    ASSERT_NO_FATAL_FAILURE(
        killProgram("RestoredBackupKillChild.DISABLED_BackupThenMoreArticlesUntilKilled"));
    const QByteArray wal = readFile(mainFile() + "-wal");
    writeFile(mainFile(), readFile(backupFile()));  // the -wal and -shm files left

    KeyboardBoxes real(boxes);
    ASSERT_NO_FATAL_FAILURE(startAtTheScreen());
    ASSERT_NO_FATAL_FAILURE(expectOneSetAsideBox(real.texts(), wal));
    const auto d = db::main();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->scalar("SELECT count(*) FROM articolo").toInt(), kDemoArticles);  // the backup's
    exitProgram();
}

// The check's notice, while it is up.
QProgressDialog* checkNotice() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// While the check's notice is up, the keys a clerk presses (Esc, the window manager's close), sent
// once through the window system as it first shows: the check runs on without looking at its
// queue, so the keys wait there. `upAtStep` gets whether the notice was still up at each later
// step, `label` its text, `tookFocus` whether it became the active window. The listener stays
// until what this returns goes.
auto keysPressedMeanwhile(QList<bool>* upAtStep, QString* label, bool* tookFocus) {
    const platform::Database::WaitListener shown = platform::Database::setWaitListener({});
    platform::Database::setWaitListener([=](int done, int total) {
        if (done > 0) *upAtStep << (checkNotice() != nullptr);
        shown(done, total);
        if (done != 0 || !label->isEmpty()) return;
        QProgressDialog* d = checkNotice();
        ASSERT_TRUE(d);
        *label = d->labelText();
        QProcess::execute("xdotool", {"key", "Escape", "alt+F4"});
        QThread::msleep(300);
        *tookFocus = testing_go::activeWindow() == QString::number(d->winId());
    });
    return qScopeGuard([shown] { platform::Database::setWaitListener(shown); });
}

// The backup put back over a store that another program wrote into before the computer stopped:
// nothing ties that program's WAL to the file, so the start checks the two in full, then the
// backup alone, under a notice, which takes no focus. The keys the clerk presses meanwhile (Esc,
// the window manager's close) wait in the queue: the notice stays until the check ends, and the one
// box that follows is the set-aside notice.
TEST_F(RestoredBackup, AFramedFullCheckKeepsItsNoticeUpThroughTheKeysPressedMeanwhile) {
    if (!testing_go::framed()) GTEST_SKIP() << "needs an X server and xdotool";
    const QByteArray backup = readFile(mainFile());
    {
        // a later day: the indexed description of some articles changed, the program closed
        auto d = db::main();
        ASSERT_TRUE(d);
        ASSERT_TRUE(
            d->exec("UPDATE articolo SET desart = 'CAMBIATO ' || codart WHERE codart IN "
                    "(SELECT codart FROM articolo ORDER BY codart LIMIT 20)"));
    }
    platform::Database::closeAll();
    // then another program changes their prices, outside the program's file layer, and the
    // computer stops: its WAL stays
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(mainFile()).constData(), &other,
                              SQLITE_OPEN_READWRITE, "unix"),
              SQLITE_OK);
    sqlite3_db_config(other, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    EXPECT_EQ(
        sqlite3_exec(other, "UPDATE articolo SET przart = przart + 1 WHERE desart LIKE 'CAMBIATO%'",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(other);
    const QByteArray wal = readFile(mainFile() + "-wal");
    ASSERT_FALSE(wal.isEmpty());
    writeFile(mainFile(), backup);  // the -wal and -shm files left

    QList<bool> upAtStep;  // whether the notice was still up at each later step
    QString label;
    bool tookFocus = false;
    const auto restore = keysPressedMeanwhile(&upAtStep, &label, &tookFocus);

    KeyboardBoxes real(boxes);
    ASSERT_NO_FATAL_FAILURE(startAtTheScreen());
    EXPECT_EQ(label, "Controllo dell'archivio in corso...");
    EXPECT_EQ(upAtStep, (QList<bool>{true, true}));
    EXPECT_FALSE(tookFocus);
    ASSERT_NO_FATAL_FAILURE(expectOneSetAsideBox(real.texts(), wal));
    const auto d = db::main();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(d->scalar("SELECT count(*) FROM articolo WHERE desart LIKE 'CAMBIATO%'").toInt(), 0);
    exitProgram();
    EXPECT_EQ(readFile(mainFile()), backup);
}

// At work, beside another program that wrote its WAL into the file and began it anew: the next
// window the clerk opens checks the file with that WAL under the notice, which takes no focus. The
// keys pressed meanwhile wait in the queue, the window opens, and then they act as without the
// check: the window manager's close among them, given while the main window was the active one,
// ends the program as that close does. Every row of both programs stays, with nothing to say at
// the next start.
TEST_F(RestoredBackup, AFramedCheckDuringWorkKeepsItsNoticeUpThroughTheKeysPressedMeanwhile) {
    if (!testing_go::framed()) GTEST_SKIP() << "needs an X server and xdotool";
    KeyboardBoxes real(boxes);
    ASSERT_NO_FATAL_FAILURE(startAtTheScreen());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(mainFile()).constData(), &other,
                              SQLITE_OPEN_READWRITE, "unix"),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other,
                           "INSERT INTO articolo (codart, desart, umart) VALUES (900001, 'ALTRO "
                           "PROGRAMMA', 'CT'); PRAGMA wal_checkpoint(PASSIVE); INSERT INTO "
                           "articolo (codart, desart, umart) VALUES (900002, 'ANCORA', 'CT')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);

    QList<bool> upAtStep;  // whether the notice was still up at each later step
    QString label;
    bool tookFocus = false;
    const auto restore = keysPressedMeanwhile(&upAtStep, &label, &tookFocus);
    forms::instance<Main>()->action("mnugestord")->trigger();
    testing_go::settle();
    EXPECT_EQ(label, "Controllo dell'archivio in corso...");
    EXPECT_EQ(upAtStep, QList<bool>{true});
    EXPECT_FALSE(tookFocus);
    EXPECT_FALSE(forms::isLoaded<Main>()) << "the close given to the main window did not act";
    forms::unloadAll();
    testing_go::settle();
    platform::Database::closeAll();
    EXPECT_EQ(real.texts(), QStringList());
    bool started = false;
    EXPECT_EQ(startAndExit(&started), QStringList());
    EXPECT_TRUE(started);
    EXPECT_EQ(articles(), kDemoArticles + 2);
    EXPECT_EQ(QDir(QFileInfo(mainFile()).absolutePath())
                  .entryList({"dati.db-*.sessione-interrotta-*"}, QDir::Files),
              QStringList());
}

}  // namespace
