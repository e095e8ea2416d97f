/*
 * Lists and deletes the pending order files of drive\omba that platform::paths matches against
 * "ord*.*", returning names without folder. Deletion skips links and anything not directly in the
 * folder. The list it returns is read afresh afterwards, so files that could not be removed still
 * appear.
 */
#include "transmission/pendingfiles.h"

#include <QFile>
#include <QFileInfo>

#include "platform/paths.h"

namespace transmission {

QString pendingPattern(const QString& drive) { return drive + QStringLiteral("\\omba\\ord*.*"); }

QString pendingPrefix(const QString& drive) { return drive + QStringLiteral("\\omba\\ord"); }

QStringList pendingOrderFiles(const QString& drive) {
    QStringList names;
    for (const QString& path : platform::paths::matching(pendingPattern(drive)))
        names << QFileInfo(path).fileName();
    return names;
}

QStringList deletePendingOrderFiles(const QString& drive) {
    const QString folder = platform::paths::native(drive + QStringLiteral("\\omba"));
    // a folder that is itself a link would lead the deletion elsewhere
    if (!QFileInfo(folder).isSymLink()) {
        for (const QString& path : platform::paths::matching(pendingPattern(drive))) {
            const QFileInfo fi(path);
            // The absolute-path test keeps only files directly in the folder. A failed removal is
            // not reported here; the file simply remains in the returned list.
            if (fi.isSymLink() || !fi.isFile() ||
                fi.absolutePath() != QFileInfo(folder).absoluteFilePath())
                continue;
            QFile::remove(path);
        }
    }
    return pendingOrderFiles(drive);
}

}  // namespace transmission
