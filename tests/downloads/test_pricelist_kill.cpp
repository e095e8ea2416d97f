// A price-list load killed half-way leaves the tables as they were: the load runs in a child
// process (this test program again, running the helper below) that is killed with SIGKILL.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdio>

#include "common/context.h"
#include "common/db.h"
#include "downloads/articleload.h"
#include "downloads/pricelist_fixture.h"
#include "platform/paths.h"
#include "support/fixture.h"

using namespace testing_go;

namespace {

constexpr char kRootVariable[] = "GO_PRICELIST_KILL_ROOT";
constexpr int kLines = 50000;

QString listPath() { return platform::paths::native("\\omba\\lisquar.txt"); }

// Run only by the test below, in a child process: loads the list and stops dead past half of it.
TEST(PriceListKillChild, DISABLED_LoadUntilHalf) {
    const QString root = qEnvironmentVariable(kRootVariable);
    if (root.isEmpty()) GTEST_SKIP();
    platform::paths::setRoot(root);
    resetContext();
    auto db = db::main();
    ASSERT_TRUE(db);
    downloads::LoadObserver observer;
    observer.progress = [](int position) {
        if (position <= downloads::kProgressTop / 2) return;
        std::puts("HALF");
        std::fflush(stdout);
        QThread::sleep(120);  // waiting for the kill
    };
    downloads::loadArticleFile(*db, listPath(), downloads::centreLayout(), "01", observer);
    FAIL() << "the load was not killed";
}

class PriceListKill : public RootTest {};

TEST_F(PriceListKill, KilledLoadLeavesTheTablesWhole) {
    QList<QByteArray> lines;
    for (int i = 1; i <= kLines; ++i)
        lines << listLine({QString::number(100000 + i), QString("ARTICOLO %1").arg(i),
                           QString::number(1000 + i % 977),
                           QString("80%1").arg(i, 11, 10, QChar('0'))});
    writeFile(listPath(), listFile(lines));
    QStringList before;
    {
        auto db = db::main();
        ASSERT_TRUE(db);
        seedPreviousList(*db);
        before = snapshot(*db);
    }
    platform::Database::closeAll();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kRootVariable, root());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=PriceListKillChild.DISABLED_LoadUntilHalf",
                 "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray out;
    const QDeadlineTimer deadline(120000);
    while (!out.contains("HALF\n") && !deadline.hasExpired() &&
           child.state() == QProcess::Running) {
        child.waitForReadyRead(500);
        out += child.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("HALF\n"))
        << out.toStdString() << child.readAllStandardError().toStdString();
    child.kill();  // SIGKILL
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    auto db = db::main();
    ASSERT_TRUE(db);
    EXPECT_EQ(db->scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(snapshot(*db), before);
    EXPECT_TRUE(QFile::exists(listPath()));

    ASSERT_EQ(
        downloads::loadArticleFile(*db, listPath(), downloads::centreLayout(), "01", {}).result,
        downloads::LoadResult::Loaded);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM articolo").toInt(), kLines);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM codean").toInt(), kLines);
    EXPECT_FALSE(QFile::exists(listPath()));
}

}  // namespace
