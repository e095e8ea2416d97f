#pragma once
// A child process killed half-way: the test program runs one of its own disabled tests as a child
// process, which works and stops dead (or is slowed down) past half; the parent kills it with
// SIGKILL.
#include <QByteArray>
#include <QString>
#include <functional>

namespace testing_go {

// In the child: the root the parent gave it, empty when the test runs on its own.
QString killChildRoot();
// In the child: tells the parent it is past half, then waits for the kill.
void waitForTheKill();
// In the parent: runs `childTest` ("Suite.DISABLED_Name") over `root`, waits until it is past
// half and kills it. Adds a test failure when the child never got there or was not killed.
void killChildPastHalf(const QString& childTest, const QString& root);
// The same, killing the child once `ready` holds: it is asked every tenth of a second with what
// the child has written to its standard output so far.
void killChildWhen(const QString& childTest, const QString& root,
                   const std::function<bool(const QByteArray& output)>& ready);

}  // namespace testing_go
