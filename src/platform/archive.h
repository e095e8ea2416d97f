#pragma once
// Extraction of zip and rar archives (tar too) into a folder, with libarchive.
#include <QString>

namespace platform::archive {

enum class Folders {
    Drop,  // every file lands in the target folder itself, as the command-line extractors do
    Keep,  // the archive's folders are made under the target folder
};

// Extracts every file of `archiveFile` into `folder` (made when missing); files already there are
// replaced. The archive is refused as a whole, before anything is written, when any entry has an
// absolute path or a ".." component, or is a symbolic or hard link or a device. Nothing is ever
// written outside `folder`, and a file appears only once it has been read whole. On failure
// returns false with the reason in `error` (files extracted before a late read error stay).
bool extract(const QString& archiveFile, const QString& folder, Folders folders,
             QString* error = nullptr);

}  // namespace platform::archive
