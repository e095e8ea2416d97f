#pragma once
// Outside programs: start without waiting, terminate by executable name.
#include <QString>
#include <QStringList>

namespace platform::process {

// Starts `program` without waiting. A ".bat" file runs through /bin/sh; anything else directly.
// `workingDir` empty means the current folder. Returns false when it could not be started.
bool startDetached(const QString& program, const QStringList& args = {},
                   const QString& workingDir = {});

// Terminates every process of the current user whose executable name ends with `name`, without
// regard to case. Returns how many were signalled. Processes that cannot be signalled are skipped.
int terminateByName(const QString& name);

}  // namespace platform::process
