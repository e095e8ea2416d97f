#pragma once
// A load killed half-way: the test program runs one of its own disabled tests as a child process,
// which loads and stops dead past half; the parent kills it with SIGKILL.
#include <QString>

namespace testing_go {

// In the child: the root the parent gave it, empty when the test runs on its own.
QString killChildRoot();
// In the child: tells the parent it is past half, then waits for the kill.
void waitForTheKill();
// In the parent: runs `childTest` ("Suite.DISABLED_Name") over `root`, waits until it is past
// half and kills it. Adds a test failure when the child never got there or was not killed.
void killChildPastHalf(const QString& childTest, const QString& root);

}  // namespace testing_go
