/*
 * The parent reruns its own test binary on one disabled test and gives the child the root through
 * an environment variable. The child prints HALF and sleeps, while the parent reads its output
 * until `ready` holds, then kills it with SIGKILL and expects a crash exit.
 */
#include "support/kill_harness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <cstdio>

namespace testing_go {
namespace {
constexpr char kRootVariable[] = "GO_LOAD_KILL_ROOT";
}

QString killChildRoot() { return qEnvironmentVariable(kRootVariable); }

void waitForTheKill() {
    std::puts("HALF");
    // Flushed at once: stdout to a pipe is buffered, and without the flush the parent would not
    // see HALF until the child ended.
    std::fflush(stdout);
    QThread::sleep(120);
}

void killChildPastHalf(const QString& childTest, const QString& root) {
    killChildWhen(childTest, root, [](const QByteArray& out) { return out.contains("HALF\n"); });
}

void killChildWhen(const QString& childTest, const QString& root,
                   const std::function<bool(const QByteArray& output)>& ready) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kRootVariable, root);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=" + childTest, "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray out;
    bool met = false;
    const QDeadlineTimer deadline(120000);
    // `ready` is asked first with the output so far, even when it is empty. The loop also stops on
    // the two-minute deadline or when the child ends, and then leaves `met` false.
    while (!(met = ready(out)) && !deadline.hasExpired() && child.state() == QProcess::Running) {
        child.waitForReadyRead(100);
        out += child.readAllStandardOutput();
    }
    ASSERT_TRUE(met) << out.toStdString() << child.readAllStandardError().toStdString();
    child.kill();  // SIGKILL
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
}

}  // namespace testing_go
