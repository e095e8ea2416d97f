#pragma once
// The pending order files: the files of drive\omba whose names begin with "ord", any case.
#include <QString>
#include <QStringList>

namespace transmission {

// drive + "\omba\ord*.*": folder and pattern of the lists of pending order files.
QString pendingPattern(const QString& drive);
// drive + "\omba\ord": the prefix of every pending order file.
QString pendingPrefix(const QString& drive);

// The names (no folder) of the pending order files, sorted without regard to case.
QStringList pendingOrderFiles(const QString& drive);

// Deletes the pending order files that are regular files of the folder itself: a link is never
// followed nor removed. Returns the names of the pending files that are still there afterwards.
QStringList deletePendingOrderFiles(const QString& drive);

}  // namespace transmission
