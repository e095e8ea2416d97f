/*
 * Extracts an archive in two passes, each over its own libarchive read handle. The first pass
 * checks every entry with refusal and fails the whole archive before anything is written. The
 * second pass turns each entry name into a path below the target folder's canonical path and
 * writes each file through QSaveFile, block by block. Every failure text begins with the archive's
 * file name.
 */
#include "platform/archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

#include "platform/paths.h"
#include "platform/reasons.h"

namespace platform::archive {
namespace {

// A read handle over the file, freed on every way out.
class Reader {
public:
    // Zip, both rar formats and tar are enabled, and the file is read in 64 KiB blocks; a failed
    // open only clears m_open, and the handle is still freed by the destructor.
    explicit Reader(const QString& file) : m_a(archive_read_new()) {
        archive_read_support_format_zip(m_a);
        archive_read_support_format_rar(m_a);
        archive_read_support_format_rar5(m_a);
        archive_read_support_format_tar(m_a);
        m_open = archive_read_open_filename(m_a, QFile::encodeName(file).constData(), 65536) ==
                 ARCHIVE_OK;
    }
    ~Reader() { archive_read_free(m_a); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    bool open() const { return m_open; }
    struct archive* get() const {
        return m_a;
    }
    // libarchive's own texts are English: its error number says enough. It gives EILSEQ for a
    // broken or unknown format, EINVAL for a misuse and -1 for the rest; others are the system's.
    QString error() const {
        const int e = archive_errno(m_a);
        if (e > 0 && e != EILSEQ && e != EINVAL) return reason::errnoText(e);
        return QStringLiteral(
            "l'archivio è danneggiato, incompleto o di un formato non riconosciuto");
    }
    // The next entry; nullptr at the end or on error (then `failed` is set).
    archive_entry* next(bool* failed) {
        archive_entry* e = nullptr;
        // ARCHIVE_WARN still hands out the entry; EOF returns nullptr with `failed` false, so the
        // caller's loop ends cleanly.
        const int rc = archive_read_next_header(m_a, &e);
        *failed = rc != ARCHIVE_OK && rc != ARCHIVE_WARN && rc != ARCHIVE_EOF;
        return rc == ARCHIVE_OK || rc == ARCHIVE_WARN ? e : nullptr;
    }

private:
    struct archive* m_a;
    bool m_open = false;
};

QString entryName(archive_entry* e) {
    // The UTF-8 path comes first; otherwise the raw bytes are decoded as a local file name.
    if (const char* utf8 = archive_entry_pathname_utf8(e)) return QString::fromUtf8(utf8);
    if (const char* raw = archive_entry_pathname(e)) return QFile::decodeName(raw);
    return {};
}

// Why an entry may not be extracted; empty when it may.
QString refusal(archive_entry* e, const QString& name) {
    // A hard-link entry is refused whatever file type it reports.
    if (archive_entry_hardlink(e)) return "è un collegamento fisso";
    switch (archive_entry_filetype(e)) {
        case AE_IFREG:
        case AE_IFDIR:
            break;
        case AE_IFLNK:
            return "è un collegamento simbolico";
        default:
            return "è un dispositivo o un file speciale";
    }
    if (archive_entry_is_encrypted(e)) return "è protetta da password";
    QString n = name;
    n.replace('\\', '/');  // archives made on Windows may use either separator
    // A drive prefix counts as absolute too: "C:\data\a.txt" becomes "C:/data/a.txt" and is
    // refused.
    if (n.startsWith('/') || (n.size() >= 2 && n[1] == ':' && n[0].isLetter()))
        return "ha un percorso assoluto";
    const QStringList parts = n.split('/', Qt::SkipEmptyParts);
    // Empty parts are dropped first, so "a//../b" is still caught.
    if (parts.contains("..")) return "risale fuori dalla cartella";
    for (const QString& p : parts)
        for (QChar c : p)
            if (c.unicode() < 0x20) return "ha un carattere di controllo nel nome";
    // "./" splits to ["."], and an empty name to no parts; both are refused.
    if (parts.isEmpty() || (parts.size() == 1 && parts[0] == ".")) return "non ha nome";
    return {};
}

// The entry's path below the target folder; empty for an entry that yields nothing.
QString relativePath(const QString& name, bool isFolder, Folders folders) {
    QStringList parts;
    // "./a/./b.txt" gives ["a", "b.txt"]: "a/b.txt" with Keep, "b.txt" with Drop; a folder entry
    // under Drop gives an empty path.
    for (const QString& p : QString(name).replace('\\', '/').split('/', Qt::SkipEmptyParts))
        if (p != ".") parts << p;
    if (folders == Folders::Drop) return isFolder || parts.isEmpty() ? QString() : parts.last();
    return parts.join('/');
}

// Always returns false, so a caller can return its result directly.
bool failWith(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

bool extract(const QString& archiveFile, const QString& folder, Folders folders, QString* error) {
    const QString archiveName = QFileInfo(archiveFile).fileName();
    auto fail = [&](const QString& why) { return failWith(error, archiveName + ": " + why); };
    if (!QFileInfo(archiveFile).isFile()) return fail("l'archivio non esiste");

    // First pass: every entry is looked at before anything is written.
    {
        Reader r(archiveFile);
        if (!r.open()) return fail(r.error());
        bool failed = false;
        while (archive_entry* e = r.next(&failed)) {
            const QString name = entryName(e);
            const QString why = refusal(e, name);
            if (!why.isEmpty()) return fail("la voce \"" + name + "\" " + why);
            // The entry's data is skipped so that the next header can be read.
            archive_read_data_skip(r.get());
        }
        // Reading stopped on an error rather than at the end, so the archive is refused even
        // though every entry read so far passed.
        if (failed) return fail(r.error());
    }

    if (!QDir().mkpath(folder)) return fail("impossibile creare la cartella \"" + folder + '"');
    // Taken after mkpath, because a missing folder has no canonical path; links in the folder's
    // own path are resolved, so isInside compares real paths.
    const QString root = QFileInfo(folder).canonicalFilePath();
    // The first handle cannot go back to the start, so the archive is opened again.
    Reader r(archiveFile);
    if (!r.open()) return fail(r.error());
    bool failed = false;
    while (archive_entry* e = r.next(&failed)) {
        const QString name = entryName(e);
        const bool isFolder = archive_entry_filetype(e) == AE_IFDIR;
        const QString rel = relativePath(name, isFolder, folders);
        // Folders under Drop, and names with no parts, write nothing.
        if (rel.isEmpty()) continue;
        const QString target = root + '/' + rel;
        // A folder entry makes itself; a file needs only its parent.
        const QString parent = isFolder ? target : QFileInfo(target).path();
        if (!QDir().mkpath(parent))
            return fail("impossibile creare la cartella per \"" + name + '"');
        // A link already in the folder must not carry a file outside it.
        if (!paths::isInside(root, QFileInfo(parent).canonicalFilePath()))
            return fail("la voce \"" + name + "\" finirebbe fuori dalla cartella");
        if (isFolder) continue;
        // A symbolic link at the target is removed first, so the new file takes the link's place.
        if (QFileInfo(target).isSymLink()) QFile::remove(target);
        // QSaveFile writes to a temporary file and puts it under the target name only on commit,
        // so a half-written file never appears there.
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            return fail("impossibile scrivere \"" + rel + "\": " + reason::file(out));
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int rc = ARCHIVE_OK;
        // Each block is written at the offset libarchive gives for it, so the data may arrive with
        // gaps between blocks.
        while ((rc = archive_read_data_block(r.get(), &block, &size, &offset)) == ARCHIVE_OK) {
            if (!out.seek(offset) ||
                out.write(static_cast<const char*>(block), qint64(size)) != qint64(size))
                return fail("impossibile scrivere \"" + rel + "\": " + reason::file(out));
        }
        // Any end but EOF is a read error; the uncommitted QSaveFile is discarded when it goes out
        // of scope.
        if (rc != ARCHIVE_EOF) return fail("la voce \"" + name + "\": " + r.error());
        if (!out.commit())
            return fail("impossibile scrivere \"" + rel + "\": " + reason::file(out));
    }
    // A header error after the last good entry still fails, and files already committed stay.
    if (failed) return fail(r.error());
    if (error) error->clear();
    return true;
}

}  // namespace platform::archive
