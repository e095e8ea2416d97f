// The program's own end, at the clerk's screen. The program (its binary, in a child process, over a
// real X server and window manager) has the store open while another program, the sqlite3 shell,
// commits rows, writes its WAL into the file by a checkpoint and commits more, which begins the
// WAL anew. The clerk saves nothing more and ends the program by its keys (xdotool): the exit
// status is 0, nothing is set aside or left beside the file, and the next start, with nothing to
// say, finds every row of both programs. Elsewhere than at a real screen the tests skip.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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
#include "support/framed.h"

namespace {

using testing_go::kOtherAfter;
using testing_go::kOtherBefore;
using testing_go::kOtherCommits;
using testing_go::kOtherWide;
using testing_go::kOtherWith;
using testing_go::Running;

constexpr int kDemoArticles = 400;
constexpr int kDemoOrders = 3;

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
        if (!testing_go::framed()) GTEST_SKIP() << "needs an X server and xdotool";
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
            *counts = QStringList{within(0, kOtherBefore), within(kOtherBefore, kOtherWith),
                                  within(kOtherWith, kOtherAfter),
                                  within(kOtherAfter, kOtherAfter + 100000),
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
        Running first(GO_PROGRAM_FILE, store);
        ASSERT_NO_FATAL_FAILURE(first.waitForMainWindow(&main));
        std::unique_ptr<Running> second;
        const auto startSecond = [&] {
            second = std::make_unique<Running>(GO_PROGRAM_FILE, store);
            ASSERT_NO_FATAL_FAILURE(second->waitForMainWindow(&secondMain));
        };
        if (c.orderEditor) {
            ASSERT_NO_FATAL_FAILURE(first.newOrder(main, &editor));
        }
        const auto secondAt = [&](Second when) {
            if (c.second == when) {
                ASSERT_NO_FATAL_FAILURE(startSecond());
            }
        };
        ASSERT_NO_FATAL_FAILURE(secondAt(Second::Before));
        ASSERT_NO_FATAL_FAILURE(testing_go::otherProgramBeginsItsWalAnew(
            file, c.checkpoint, [&] { secondAt(Second::Between); }));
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
                                            .arg(kOtherCommits)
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
const QString kAuto = testing_go::wideArticlesSql(kOtherWith, kOtherWide);
constexpr auto kClose = End::WindowManagersClose;

TEST_F(ProgramEnd, AFramedEndAfterAnotherProgramsCheckpointKeepsEveryRow) {
    const Case cases[] = {
        {.name = "PASSIVE, Uscita", .checkpoint = kPassive},
        {.name = "FULL, the window manager's close", .checkpoint = kFull, .end = kClose},
        {.name = "RESTART, Uscita", .checkpoint = kRestart},
        {.name = "TRUNCATE, the window manager's close", .checkpoint = kTruncate, .end = kClose},
        {.name = "the shell's own checkpoint, Uscita",
         .checkpoint = kAuto,
         .checkpointRows = kOtherWide},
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
         .checkpointRows = kOtherWide,
         .second = Second::Before,
         .end = kClose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(c);
    }
}

}  // namespace
