// The program's own end, at the clerk's screen. The program (its binary, in a child process, over a
// real X server and window manager) has the store open while another program, the sqlite3 shell,
// commits rows, writes its WAL into the file by a checkpoint and commits more, which begins the
// WAL anew. The clerk saves nothing more and ends the program by its keys (xdotool): the exit
// status is 0, nothing is set aside or left beside the file, and the next start, with nothing to
// say, finds every row of both programs. Elsewhere than at a real screen the tests skip.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "common/context.h"
#include "common/db.h"
#include "common/ui/forms.h"
#include "platform/database.h"
#include "platform/paths.h"
#include "shell/ui/main.h"
#include "shell/ui/startup.h"
#include "support/articles_data.h"
#include "support/fixture.h"

namespace {

constexpr int kDemoArticles = 400;
constexpr int kDemoOrders = 3;
// the other program's articles: committed before its checkpoint, by it, and after it
constexpr int kBefore = 900000;
constexpr int kWith = 905000;
constexpr int kAfter = 910000;
constexpr int kCommits = 3;  // before the checkpoint, and again after it
// wide rows in one commit, past the 1000 pages of WAL at which the shell checkpoints by itself
constexpr int kWide = 1200;

bool framed() {
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           !QStandardPaths::findExecutable("xdotool").isEmpty();
}

QString xdotool(const QStringList& args) {
    QProcess p;
    p.start("xdotool", args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QString activeWindow() { return xdotool({"getactivewindow"}); }
QString windowName(const QString& id) { return xdotool({"getwindowname", id}); }

// The program's binary at work on a store, started as the clerk starts it; its windows are found
// by its process id, and the clerk's keys reach them through the window system.
class Running {
public:
    explicit Running(const QString& root) {
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(QStringLiteral(GO_PROGRAM_FILE), {"--root", root});
    }
    ~Running() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished();
    }
    QStringList windows() const {
        return xdotool({"search", "--onlyvisible", "--pid", QString::number(m_process.processId())})
            .split('\n', Qt::SkipEmptyParts);
    }
    // What its windows are called, for the messages.
    QString described() const {
        QStringList names;
        for (const QString& w : windows()) names << w + " \"" + windowName(w) + "\"";
        return names.join(", ") + "; active " + activeWindow();
    }
    // Its main window, up and active with nothing over it (a box would be): its id.
    void waitForMainWindow(QString* id) {
        const bool up = QTest::qWaitFor(
            [&] {
                if (m_process.state() == QProcess::NotRunning) return true;
                const QStringList w = windows();
                if (w.size() != 1 || !windowName(w[0]).startsWith("Gestione Ordini")) return false;
                *id = w[0];
                return activeWindow() == *id;
            },
            60000);
        ASSERT_TRUE(up && m_process.state() != QProcess::NotRunning)
            << "no main window alone: " << described().toStdString() << "\n"
            << errors().toStdString();
    }
    // A window come after the `known` ones, named `name` and active: its id.
    void waitForNewWindow(const QStringList& known, const QString& name, QString* id) {
        const bool up = QTest::qWaitFor(
            [&] {
                const QString active = activeWindow();
                *id = active;
                return !known.contains(active) && windows().contains(active) &&
                       windowName(active).startsWith(name);
            },
            20000);
        ASSERT_TRUE(up) << "no window \"" << name.toStdString()
                        << "\": " << described().toStdString();
    }
    // The clerk's keys on the window `id`, made the active one first (asked for again while it is
    // not, as the clerk would click it again).
    void keysOn(const QString& id, const QStringList& keys) {
        const bool active = QTest::qWaitFor(
            [&] {
                xdotool({"windowactivate", id});
                return QTest::qWaitFor([&] { return activeWindow() == id; }, 2000);
            },
            20000);
        ASSERT_TRUE(active) << "window " << id.toStdString() << " not active, "
                            << (running() ? "the program running: " : "the program ended: ")
                            << described().toStdString();
        xdotool(QStringList{"key"} + keys);
    }
    // A menu of the window `id` opened by its key, then its entry chosen by its key.
    void menuEntry(const QString& id, const QString& menuKey, const QString& entryKey) {
        const int before = windows().size();
        ASSERT_NO_FATAL_FAILURE(keysOn(id, {menuKey}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return windows().size() > before; }, 10000))
            << "the menu of " << menuKey.toStdString() << " did not open";
        xdotool({"key", entryKey});
    }
    // Its end: true once it ended by itself with the exit status 0.
    bool endedWell() {
        if (!m_process.waitForFinished(60000)) return false;
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    QString errors() {
        m_err += QString::fromLocal8Bit(m_process.readAllStandardError());
        return m_err;
    }

private:
    QProcess m_process;
    QString m_err;
};

// The other program: the sqlite3 shell running `sql` on the database `file`, to its end.
void otherProgram(const QString& file, const QString& sql) {
    QProcess shell;
    shell.start("sqlite3", {"-bail", file});
    shell.write(".timeout 10000\n" + sql.toUtf8());
    shell.closeWriteChannel();
    ASSERT_TRUE(shell.waitForFinished(60000));
    const QByteArray err = shell.readAllStandardError();
    ASSERT_TRUE(shell.exitCode() == 0 && err.isEmpty()) << err.toStdString();
}

// `n` articles from the code `first` on, each in a commit of its own.
QString articles(int first, int n) {
    QString sql;
    for (int i = first + 1; i <= first + n; ++i)
        sql += QStringLiteral(
                   "INSERT INTO articolo (codart, desart, umart) VALUES (%1, 'ALTRO %1', 'CT');\n")
                   .arg(i);
    return sql;
}

// The salts of the WAL beside `file`, which a WAL begun anew changes.
QByteArray walSalts(const QString& file) {
    QFile f(file + "-wal");
    return f.open(QIODevice::ReadOnly) ? f.read(24).mid(16) : QByteArray();
}

// How an instance of the program is ended by the clerk.
enum class End { Uscita, WindowManagersClose };

// When a second instance of the program starts on the store, against the other program's work:
// before its first commits, between them and its checkpoint, after its last commits.
enum class Second { None, Before, Between, After };

std::string lines(const QStringList& texts) { return texts.join('\n').toStdString(); }

class ProgramEnd : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        if (!framed()) GTEST_SKIP() << "needs an X server and xdotool";
        if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_SKIP() << "needs sqlite3";
        ASSERT_EQ(articles_test::fillDemoStore(root(), kDemoArticles), "");
    }

    struct Case {
        const char* name;
        QString checkpoint;        // what the other program runs between its commits
        int checkpointRows = 0;    // the rows it commits with it
        bool orderEditor = false;  // the clerk opens a new order first
        Second second = Second::None;
        bool secondEndsFirst = false;
        End end = End::Uscita;
    };

    // A copy of the demo store, for one case.
    static QString storeFor(const QTemporaryDir& dir, const QString& demo) {
        const QString store = dir.filePath("negozio");
        EXPECT_EQ(QProcess::execute("cp", {"-a", demo, store}), 0);
        return store;
    }

    // The clerk ends the instance by the main window `main`: by the entry "Uscita" of its menu
    // "Articoli", or by the window manager's close; the order editor `editor`, which the main
    // window's end leaves open, by the window manager's close.
    static void endByTheClerk(Running& p, const QString& main, const QString& editor, End how) {
        if (how == End::Uscita) {
            ASSERT_NO_FATAL_FAILURE(p.menuEntry(main, "alt+a", "u"));
        } else {
            ASSERT_NO_FATAL_FAILURE(p.keysOn(main, {"alt+F4"}));
        }
        if (!editor.isEmpty()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !p.windows().contains(main); }, 20000))
                << p.described().toStdString();
            ASSERT_TRUE(p.running()) << "the program ended with the order editor open";
            ASSERT_NO_FATAL_FAILURE(p.keysOn(editor, {"alt+F4"}));
        }
        EXPECT_TRUE(p.endedWell()) << p.errors().toStdString();
    }

    // A new order from the main window `main`: "Ordini", "Gestione", and the list's "Nuovo",
    // which writes the order as the editor opens on it. `editor` gets the editor's window.
    static void newOrder(Running& p, const QString& main, QString* editor) {
        ASSERT_NO_FATAL_FAILURE(p.menuEntry(main, "alt+o", "g"));
        QString list;
        ASSERT_NO_FATAL_FAILURE(p.waitForNewWindow({main}, "Ricerca Ordini", &list));
        // from the list's first field, backwards past "Uscita" and "Modifica"
        xdotool({"key", "shift+Tab", "shift+Tab", "shift+Tab", "space"});
        ASSERT_NO_FATAL_FAILURE(p.waitForNewWindow({main, list}, "Gestione Ordini", editor));
    }

    // The next start of the program (in this process) on `store`, closed at once: the texts of
    // the boxes it showed; `counts` gets its articles (the demo store's, and the other program's
    // before, with and after its checkpoint) and orders.
    QStringList nextStart(const QString& store, QString* counts) {
        platform::paths::setRoot(store);
        boxes.clear();
        resetContext();
        EXPECT_EQ(shell::start(), 0);
        testing_go::settle();
        if (auto d = db::main()) {
            const auto within = [&](int from, int to) {
                return d
                    ->scalar(QStringLiteral("SELECT count(*) FROM articolo WHERE codart > %1 "
                                            "AND codart <= %2")
                                 .arg(from)
                                 .arg(to))
                    .toString();
            };
            *counts = QStringList{within(0, kBefore), within(kBefore, kWith), within(kWith, kAfter),
                                  within(kAfter, kAfter + 100000),
                                  d->scalar("SELECT count(*) FROM testa").toString()}
                          .join(' ');
        }
        if (auto* main = forms::instance<Main>()) main->action("mnuext")->trigger();
        testing_go::settle();
        forms::unloadAll();
        testing_go::settle();
        platform::Database::closeAll();
        return boxes.texts();
    }

    static QStringList besideTheFile(const QString& store, const QString& pattern) {
        return QDir(store + "/omba").entryList({pattern}, QDir::Files);
    }

    void run(const Case& c) {
        QTemporaryDir dir;
        const QString store = storeFor(dir, root());
        const QString file = store + "/omba/dati.db";
        QString main, editor, secondMain;
        Running first(store);
        ASSERT_NO_FATAL_FAILURE(first.waitForMainWindow(&main));
        std::unique_ptr<Running> second;
        const auto startSecond = [&] {
            second = std::make_unique<Running>(store);
            ASSERT_NO_FATAL_FAILURE(second->waitForMainWindow(&secondMain));
        };
        if (c.orderEditor) {
            ASSERT_NO_FATAL_FAILURE(newOrder(first, main, &editor));
        }
        const auto secondAt = [&](Second when) {
            if (c.second == when) {
                ASSERT_NO_FATAL_FAILURE(startSecond());
            }
        };
        ASSERT_NO_FATAL_FAILURE(secondAt(Second::Before));
        ASSERT_NO_FATAL_FAILURE(otherProgram(file, articles(kBefore, kCommits)));
        ASSERT_NO_FATAL_FAILURE(secondAt(Second::Between));
        const QByteArray salts = walSalts(file);
        ASSERT_NO_FATAL_FAILURE(
            otherProgram(file, c.checkpoint + "\n" + articles(kAfter, kCommits)));
        ASSERT_NE(walSalts(file), salts) << "the other program's WAL was not begun anew";
        ASSERT_NO_FATAL_FAILURE(secondAt(Second::After));

        if (second && c.secondEndsFirst) {
            ASSERT_NO_FATAL_FAILURE(endByTheClerk(*second, secondMain, {}, c.end));
        }
        ASSERT_NO_FATAL_FAILURE(endByTheClerk(first, main, editor, c.end));
        if (second && !c.secondEndsFirst) {
            ASSERT_NO_FATAL_FAILURE(endByTheClerk(*second, secondMain, {}, c.end));
        }

        const std::string said =
            (first.errors() + (second ? second->errors() : QString())).toStdString();
        EXPECT_EQ(lines(besideTheFile(store, "dati.db-*.sessione-interrotta-*")), "") << said;
        EXPECT_EQ(lines(besideTheFile(store, "dati.db-wal")), "") << said;

        QString counts;
        EXPECT_EQ(lines(nextStart(store, &counts)), "");
        EXPECT_EQ(counts.toStdString(), QStringLiteral("%1 %2 %3 %2 %4")
                                            .arg(kDemoArticles)
                                            .arg(kCommits)
                                            .arg(c.checkpointRows)
                                            .arg(kDemoOrders + (c.orderEditor ? 1 : 0))
                                            .toStdString())
            << "articles: the demo store's, the other program's before, with and after its "
               "checkpoint; orders\n"
            << said;
        EXPECT_EQ(lines(besideTheFile(store, "dati.db-*.sessione-interrotta-*")), "");
        platform::paths::setRoot(root());
    }
};

const char* const kPassive = "PRAGMA wal_checkpoint(PASSIVE);";
const char* const kFull = "PRAGMA wal_checkpoint(FULL);";
const char* const kRestart = "PRAGMA wal_checkpoint(RESTART);";
const char* const kTruncate = "PRAGMA wal_checkpoint(TRUNCATE);";
// rows a page wide each, in one commit: the shell's own checkpoint follows it
const QString kAuto = QStringLiteral(
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i "
                          "< %1) INSERT INTO articolo (codart, desart, umart, marchio) SELECT %2 + "
                          "i, 'LARGO ' || i, 'CT', hex(randomblob(1500)) FROM n;")
                          .arg(kWide)
                          .arg(kWith);
constexpr auto kClose = End::WindowManagersClose;

TEST_F(ProgramEnd, AFramedEndAfterAnotherProgramsCheckpointKeepsEveryRow) {
    const Case cases[] = {
        {.name = "PASSIVE, Uscita", .checkpoint = kPassive},
        {.name = "FULL, the window manager's close", .checkpoint = kFull, .end = kClose},
        {.name = "RESTART, Uscita", .checkpoint = kRestart},
        {.name = "TRUNCATE, the window manager's close", .checkpoint = kTruncate, .end = kClose},
        {.name = "the shell's own checkpoint, Uscita",
         .checkpoint = kAuto,
         .checkpointRows = kWide},
        {.name = "PASSIVE, the order editor open, Uscita",
         .checkpoint = kPassive,
         .orderEditor = true},
        {.name = "TRUNCATE, the order editor open, the window manager's close",
         .checkpoint = kTruncate,
         .orderEditor = true,
         .end = kClose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(c);
    }
}

TEST_F(ProgramEnd, AFramedEndOfTwoInstancesKeepsEveryRow) {
    const Case cases[] = {
        {.name = "PASSIVE, the second started after the other program, ended last",
         .checkpoint = kPassive,
         .second = Second::After},
        {.name = "RESTART, the second started before the other program's checkpoint, ended last",
         .checkpoint = kRestart,
         .second = Second::Between},
        {.name = "TRUNCATE, the second started before the other program, ended first",
         .checkpoint = kTruncate,
         .second = Second::Before,
         .secondEndsFirst = true,
         .end = kClose},
        {.name = "the shell's own checkpoint, the second started before the other program, ended "
                 "last",
         .checkpoint = kAuto,
         .checkpointRows = kWide,
         .second = Second::Before,
         .end = kClose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(c);
    }
}

}  // namespace
