// Starts of the program beside another program at work on the store: what the other program does
// to its own files (commits, checkpoints that truncate its WAL, over and over) is no copy put in
// place, and every start opens the store without a word.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include "common/context.h"
#include "common/ui/forms.h"
#include "platform/database.h"
#include "platform/paths.h"
#include "shell/ui/main.h"
#include "shell/ui/startup.h"
#include "support/articles_data.h"
#include "support/fixture.h"

namespace {

class StartBeside : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_SKIP() << "needs sqlite3";
        ASSERT_EQ(articles_test::fillDemoStore(root(), 400), "");
    }
    // A start of the program, closed by its menu once up: its status, and the boxes it showed.
    int startAndEnd() {
        boxes.clear();
        resetContext();
        const int status = shell::start();
        testing_go::settle();
        if (auto* main = forms::instance<Main>()) main->action("mnuext")->trigger();
        testing_go::settle();
        forms::unloadAll();
        testing_go::settle();
        platform::Database::closeAll();
        return status;
    }
};

TEST_F(StartBeside, FortyStartsBesideAnotherProgramsTruncatingCheckpointsOpenTheStore) {
    const QString file = root() + "/omba/dati.db";
    const QString statement = QStringLiteral(
        "INSERT INTO articolo (codart, desart, umart) SELECT coalesce(max(codart), 0) + 1, "
        "'ALTRO', 'CT' FROM articolo; PRAGMA wal_checkpoint(TRUNCATE);");
    struct Loop {
        const char* name;
        QString command;
    };
    const Loop loops[] = {
        {"a shell for each commit",
         QStringLiteral("while :; do sqlite3 -cmd '.timeout 10000' %2 \"%1\" > /dev/null || exit "
                        "1; done")
             .arg(statement, file)},
        // a pause between its commits, as a program that works, not one that holds the lock
        {"one shell at work",
         QStringLiteral("{ echo '.timeout 10000'; while :; do echo \"%1\"; echo '.shell sleep "
                        "0.01'; done; } | sqlite3 -bail %2 > /dev/null")
             .arg(statement, file)},
    };
    for (const Loop& loop : loops) {
        SCOPED_TRACE(loop.name);
        QProcess other;
        // a group of its own, so that the loop ends whole with it
        other.setChildProcessModifier([] { ::setpgid(0, 0); });
        other.start("bash", {"-c", loop.command});
        ASSERT_TRUE(other.waitForStarted());
        const auto ended = qScopeGuard([&] {
            ::kill(-pid_t(other.processId()), SIGKILL);
            other.waitForFinished();
        });
        QStringList said;
        for (int start = 0; start < 40; ++start) {
            const int status = startAndEnd();
            if (status != 0 || !boxes.texts().isEmpty())
                said << QStringLiteral("start %1, status %2: %3")
                            .arg(start)
                            .arg(status)
                            .arg(boxes.texts().join(" | "));
        }
        EXPECT_EQ(other.state(), QProcess::Running) << "the other program ended";
        EXPECT_EQ(said.join('\n').toStdString(), "");
    }
}

}  // namespace
