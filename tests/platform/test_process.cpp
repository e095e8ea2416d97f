#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "common/context.h"

namespace {
// A copy of /bin/sleep under the given name, running for a minute.
std::unique_ptr<QProcess> startCopyOfSleep(const QTemporaryDir& dir, const QString& name) {
    const QString exe = dir.filePath(name);
    if (!QFile::exists(exe) && !QFile::copy("/bin/sleep", exe)) return nullptr;
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto p = std::make_unique<QProcess>();
    p->start(exe, {"60"});
    if (!p->waitForStarted(5000)) return nullptr;
    return p;
}

void stop(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.kill();
    p.waitForFinished(5000);
}
}  // namespace

TEST(ChiudiProcesso, EndsEveryProcessWhoseNameEndsWithTheGivenOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // names of this run only, so that tests running alongside neither end these nor lose theirs
    const QString tag = QString::number(QCoreApplication::applicationPid());
    auto pdf = startCopyOfSleep(dir, "xPDFCreator" + tag + ".exe");
    auto pdfUpper = startCopyOfSleep(dir, "PDFCREATOR" + tag + ".EXE");
    auto other = startCopyOfSleep(dir, "other" + tag);
    ASSERT_TRUE(pdf && pdfUpper && other);

    // an empty name ends nothing
    chiudi_processo("");
    QThread::msleep(200);
    EXPECT_EQ(pdf->state(), QProcess::Running);
    EXPECT_EQ(pdfUpper->state(), QProcess::Running);
    EXPECT_EQ(other->state(), QProcess::Running);

    chiudi_processo("pdfcreator" + tag + ".EXE");
    EXPECT_TRUE(pdf->waitForFinished(5000));
    EXPECT_TRUE(pdfUpper->waitForFinished(5000));
    EXPECT_EQ(pdf->exitStatus(), QProcess::CrashExit);  // ended by a signal, not by itself
    EXPECT_FALSE(other->waitForFinished(300));
    EXPECT_EQ(other->state(), QProcess::Running);

    stop(*pdf);
    stop(*pdfUpper);
    stop(*other);
}
