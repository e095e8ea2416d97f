/*
 * Fetches a store's document archives by FTP into drive\omba and converts them. fetchDocuments
 * clears old files of the store, lists server entries that pass isStoreFileName and downloads each
 * one. It leaves `esito` as the count fetched. convertDocuments takes the fetched zips in name
 * order and unpacks each into its own temporary folder. It copies the documents into omba, joins
 * them, converts the joined file into the database and only then deletes the converted archives
 * from the server. A Closer disconnects the FTP connection on every return of both functions.
 */
#include "downloads/documentfetch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "common/numbers.h"
#include "downloads/documents.h"
#include "platform/archive.h"
#include "platform/ftp.h"
#include "platform/paths.h"

namespace downloads {
namespace {

// Disconnects when it goes out of scope, so each early return also closes the connection.
struct Closer {
    platform::Ftp& ftp;
    ~Closer() { ftp.disconnect(); }
};

QString omba(const QString& drive) { return platform::paths::native(drive + "\\omba"); }

// The documents of one archive, unpacked into a folder of its own so that nothing else of the
// archive reaches drive\omba. Empty when the archive cannot be unpacked or holds no document.
QStringList unpack(const QString& archive, const QTemporaryDir& into) {
    // An archive that fails to extract yields an empty list and is treated like one without
    // documents.
    if (!platform::archive::extract(archive, into.path(), platform::archive::Folders::Drop))
        return {};
    QStringList documents;
    const QDir dir(into.path());
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        if (platform::paths::wildcardMatch(QStringLiteral("ibbe*.*"), name))
            documents << dir.filePath(name);
    return documents;
}

}  // namespace

QString storeCode(qint32 codfat) { return num::format(codfat, QStringLiteral("000000")); }

// Rejects empty names, dot entries, names with path separators or control characters, and names
// not starting with the store code. A name that passes stays a single file name when joined to the
// local folder.
bool isStoreFileName(const QString& name, const QString& code) {
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') ||
        name.contains('\\') || !name.startsWith(code))
        return false;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

DocumentDownload fetchDocuments(platform::Ftp& ftp, const QString& drive, const QString& code,
                                const StatusSink& status) {
    Closer closer{ftp};
    DocumentDownload d;
    const QString folder = drive + "\\omba\\";
    // Earlier archives and documents of this store and the joined file are removed first, so old
    // files are not mixed with the new download.
    platform::paths::removeMatching(folder + code + "*.zip");
    platform::paths::removeMatching(folder + "ibbe*." + code);
    QFile::remove(platform::paths::native(documents::joinedFile(drive)));

    status(documentStatus::connecting);
    // Only 1 counts as connected. On failure `esito` keeps the value that connect returned.
    d.esito = ftp.connect();
    if (d.esito != 1) {
        status(ftp.withError(documentStatus::firstConnectFailed));
        return d;
    }
    status(documentStatus::connected);
    // Holds the listing error or the first download error, whichever comes first, for the status
    // text.
    QString why;  // the first failure, when nothing arrives
    if (ftp.list() == 1) {
        for (const platform::FtpEntry& e : ftp.entries())
            if (!e.folder && isStoreFileName(e.name, code)) d.listed << e.name;
    } else {
        why = ftp.lastError();
    }

    status(documentStatus::downloading);
    const QString local = omba(drive);
    QDir().mkpath(local);
    for (const QString& name : d.listed) {
        if (ftp.download(name, QDir(local).filePath(name)) == 1)
            d.fetched << name;
        else if (why.isEmpty())
            why = ftp.lastError();
    }
    // Now the number of files fetched, 0 when none arrived.
    d.esito = d.fetched.size();
    status(d.fetched.isEmpty() ? platform::withReason(documentStatus::nothingFetched, why)
                               : documentStatus::received);
    return d;
}

void convertDocuments(platform::Ftp& ftp, const QString& drive, const QString& code,
                      DocumentDownload& d, const platform::Database& db, const StatusSink& status) {
    Closer closer{ftp};
    const QDir local(omba(drive));
    QStringList archives;
    for (const QString& name : d.fetched)
        if (platform::paths::wildcardMatch(code + "*.zip", name) &&
            QFileInfo(local.filePath(name)).isFile())
            archives << name;
    // Only fetched zips of this store that exist locally as files are converted.
    if (archives.isEmpty()) return;  // the status label keeps "Files ricevuti....."
    // Name order fixes the order in which documents enter the joined file.
    archives.sort();

    QString error;
    if (!documents::writeBatch(documents::fetchBatchFile(drive), documents::fetchBatch(drive, code),
                               &error))
        return status(error);

    // each archive's documents, copied where the conversion window finds them again; the
    // unpacked folders live until the join has read them
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    QStringList converted, joined;
    for (const QString& name : archives) {
        // An invalid temporary folder or an empty archive skips that archive. It is not added to
        // `converted`, so it stays on the server.
        auto into = std::make_unique<QTemporaryDir>();
        const QStringList found =
            into->isValid() ? unpack(local.filePath(name), *into) : QStringList();
        if (found.isEmpty()) continue;
        for (const QString& file : found) {
            const QString copy = local.filePath(QFileInfo(file).fileName());
            // QFile::copy does not overwrite an existing file, so the old copy is removed first.
            QFile::remove(copy);
            if (!QFile::copy(file, copy)) return status(copy + ": copia non riuscita");
        }
        joined << found;
        converted << name;
        // Keeping the folder alive keeps its files readable until the join below.
        folders.push_back(std::move(into));
    }
    if (joined.isEmpty()) return status(documents::kNoDocuments);
    const QString target = platform::paths::native(documents::joinedFile(drive));
    if (!documents::join(joined, target, &error)) return status(error);

    const documents::Outcome outcome =
        documents::convertJoinedFile(target, documents::importFolder(drive), db);
    // `last` is set even when the conversion fails.
    d.last = outcome.conversion.last;
    if (!outcome.ok) return status(outcome.error);
    d.converted = true;

    // The archives are deleted only after a successful conversion, over a new connection.
    d.esito = ftp.connect();
    if (d.esito != 1) return status(ftp.withError(documentStatus::connectFailed));
    for (const QString& name : converted) {
        d.esito = ftp.deleteFile(name);
        // A failed delete stops the loop; archives deleted before it stay deleted.
        if (d.esito == 0) return status(ftp.withError(documentStatus::deleteFailed));
    }
    status(documentStatus::done);
}

}  // namespace downloads
