#pragma once
// Outside programs: start without waiting, terminate by executable name.
#include <QString>
#include <QStringList>

#include "platform/settings.h"

namespace platform::process {

// Starts `program` without waiting. A ".bat" file runs through /bin/sh; anything else directly.
// `workingDir` empty means the current folder. Returns false when it could not be started.
bool startDetached(const QString& program, const QStringList& args = {},
                   const QString& workingDir = {});

// Starts the outside tool whose command line the setting `key` holds, without waiting: the line is
// split into a program and its arguments as a command line is (quotes group, no shell runs it).
// False when the setting is empty or the program cannot be started; `error` then names the setting
// (a text for the user).
bool startTool(Key key, QString* error = nullptr);

// Terminates every process of the current user whose executable name ends with `name`, without
// regard to case. Returns how many were signalled. Processes that cannot be signalled are skipped.
int terminateByName(const QString& name);

}  // namespace platform::process

#include "platform/settings.h"

namespace platform::process {

// The command line kept in the settings key `key`, split into program and arguments as a shell
// would split words (quotes group, no expansion). Empty when the key is empty.
QStringList commandOf(Key key);

// The program a command names, as it would run: a path with a folder as it is, a bare name found
// on the PATH. Empty when there is no such executable file.
QString findProgram(const QString& program);

}  // namespace platform::process
