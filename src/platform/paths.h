#pragma once
// The installation root and the mapping of Windows-style paths onto it.
#include <QString>
#include <QStringList>

namespace platform::paths {

// The folder that stands for the drive of every Windows path ("c:", `drive`).
void setRoot(const QString& dir);
QString root();

// The default root when neither --root nor GESTIONE_ORDINI_ROOT is given.
QString defaultRoot();

// Turns "c:\Telxon\dati\articoli.dat" or "\omba\ord" into a native path under the root.
// Every existing folder and file name is matched without regard to case; the part of the path that
// does not exist yet keeps the case it was written with. A leading drive letter ("c:", "D:") and a
// leading backslash both mean the root. Never leaves the root: ".." components are dropped.
QString native(const QString& windowsPath);

// Files (not folders) of a folder whose names match a Windows wildcard pattern, without regard to
// case: "\omba\ord*.*", "eacq*.*". Returns native paths sorted by name.
QStringList matching(const QString& windowsPattern);

// Deletes every file matching the pattern; returns how many were deleted.
int removeMatching(const QString& windowsPattern);

// True when `path` (native) is `dir` itself or lies inside it, after resolving "." and "..".
bool isInside(const QString& dir, const QString& path);

// Case-insensitive match of a whole file name against a Windows wildcard pattern ("*", "?").
bool wildcardMatch(const QString& pattern, const QString& name);

}  // namespace platform::paths
