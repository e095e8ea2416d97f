// Archive extraction: what is written, and that a hostile archive writes nothing.
// libarchive cannot write rar, so the tests build zip and tar archives; the entry checks are the
// same for every format.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "platform/archive.h"

using platform::archive::Folders;

namespace {

// Zip, or tar written as restricted pax.
enum class Format { Zip, Tar };

// One archive entry. data is used only for File, and link is the target of a Symlink or Hardlink.
struct Item {
    enum Kind { File, Folder, Symlink, Hardlink, Device };
    Item(QString n, QByteArray d = {}, Kind k = File, QString l = {})
        : name(std::move(n)), data(std::move(d)), kind(k), link(std::move(l)) {}
    QString name;
    QByteArray data;
    Kind kind;
    QString link;
};

// Every entry gets 0644. An ASSERT here returns only from this helper, so the calling test goes on
// and fails at extraction.
void makeArchive(const QString& path, Format format, const QList<Item>& items) {
    struct archive* a = archive_write_new();
    if (format == Format::Zip)
        archive_write_set_format_zip(a);
    else
        archive_write_set_format_pax_restricted(a);
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const Item& it : items) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, it.name.toUtf8().constData());
        archive_entry_set_perm(e, 0644);
        switch (it.kind) {
            case Item::File:
                archive_entry_set_filetype(e, AE_IFREG);
                // The size goes into the header before it is written. The other kinds carry no
                // data.
                archive_entry_set_size(e, it.data.size());
                break;
            case Item::Folder:
                archive_entry_set_filetype(e, AE_IFDIR);
                break;
            case Item::Symlink:
                archive_entry_set_filetype(e, AE_IFLNK);
                archive_entry_set_symlink(e, it.link.toUtf8().constData());
                break;
            case Item::Hardlink:
                // A hard link is typed as a regular file with no size and no data, pointing at an
                // earlier entry.
                archive_entry_set_filetype(e, AE_IFREG);
                archive_entry_set_hardlink(e, it.link.toUtf8().constData());
                break;
            case Item::Device:
                archive_entry_set_filetype(e, AE_IFCHR);
                archive_entry_set_rdev(e, makedev(1, 3));
                break;
        }
        ASSERT_EQ(archive_write_header(a, e), ARCHIVE_OK) << archive_error_string(a);
        // Data is written only for regular files.
        if (it.kind == Item::File)
            archive_write_data(a, it.data.constData(), size_t(it.data.size()));
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}

// Every file and folder below `dir`, as relative paths.
QStringList tree(const QString& dir) {
    QStringList out;
    // Hidden and system entries, symlinks included, are listed too, so nothing an extraction
    // leaves escapes the comparison.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(dir).relativeFilePath(it.next());
    // Sorted, so the comparison does not depend on the order the directory is walked.
    out.sort();
    return out;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A missing or unreadable file reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ArchiveTest : public ::testing::Test {
protected:
    // dest and outside are sibling folders. outside is where an entry that leaves dest would land,
    // and the tests check it stays empty.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        QDir().mkpath(dest());
        QDir().mkpath(outside());
    }
    QString dest() const { return tmp.filePath("dest"); }
    QString outside() const { return tmp.filePath("outside"); }
    QString archivePath(Format f) const {
        return tmp.filePath(f == Format::Zip ? "in.zip" : "in.tar");
    }
    QTemporaryDir tmp;
};

TEST_F(ArchiveTest, ExtractsFilesWithOrWithoutTheirFolders) {
    // The entries include Windows separators and a "./" prefix. Both must come out as plain names
    // or folders.
    const QList<Item> items{
        {"a.txt", "alpha"},
        {"docs/", {}, Item::Folder},
        {"docs/b.txt", "beta"},
        {"docs\\win\\c.txt", "gamma"},  // separators of an archive made on Windows
        {"./d.txt", ""},
    };
    struct Row {
        const char* name;
        Format format;
        Folders folders;
        QStringList expected;
    };
    // Drop flattens every file to its base name. Keep turns "docs\\win\\c.txt" into the folders
    // docs/win. Only zip is tried with Keep.
    const Row rows[] = {
        {"zip, folders dropped", Format::Zip, Folders::Drop, {"a.txt", "b.txt", "c.txt", "d.txt"}},
        {"zip, folders kept",
         Format::Zip,
         Folders::Keep,
         {"a.txt", "d.txt", "docs", "docs/b.txt", "docs/win", "docs/win/c.txt"}},
        {"tar, folders dropped", Format::Tar, Folders::Drop, {"a.txt", "b.txt", "c.txt", "d.txt"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        // An older, longer a.txt must be replaced entirely: reading back exactly "alpha" shows
        // that nothing of it remains.
        QFile old(dest() + "/a.txt");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older, longer file");
        old.close();
        makeArchive(archivePath(r.format), r.format, items);
        QString error;
        EXPECT_TRUE(platform::archive::extract(archivePath(r.format), dest(), r.folders, &error))
            << error.toStdString();
        // Success leaves the error string empty.
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(tree(dest()), r.expected);
        EXPECT_EQ(readFile(dest() + "/a.txt"), "alpha");
        const QString b = r.folders == Folders::Keep ? "/docs/b.txt" : "/b.txt";
        EXPECT_EQ(readFile(dest() + b), "beta");
    }
}

TEST_F(ArchiveTest, RefusesUnsafeEntriesAndWritesNothing) {
    struct Row {
        const char* name;
        Format format;
        Item bad;
    };
    const Row rows[] = {
        {"parent folder", Format::Zip, {"../outside/x", "evil"}},
        {"parent folder inside a path", Format::Zip, {"docs/../../outside/x", "evil"}},
        {"windows parent folder", Format::Zip, {"..\\outside\\x", "evil"}},
        {"absolute path", Format::Zip, {tmp.filePath("outside/x"), "evil"}},
        {"drive letter", Format::Zip, {"C:\\outside\\x", "evil"}},
        {"symbolic link", Format::Zip, {"link", {}, Item::Symlink, tmp.filePath("outside")}},
        {"symbolic link in tar", Format::Tar, {"link", {}, Item::Symlink, "../outside"}},
        {"hard link", Format::Tar, {"hard", {}, Item::Hardlink, "good.txt"}},
        {"device", Format::Tar, {"null", {}, Item::Device}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // good.txt comes before the bad entry, yet the checks below require that not even good.txt
        // is left in dest.
        makeArchive(archivePath(r.format), r.format, {{"good.txt", "fine"}, r.bad});
        for (Folders folders : {Folders::Keep, Folders::Drop}) {
            QString error;
            EXPECT_FALSE(
                platform::archive::extract(archivePath(r.format), dest(), folders, &error));
            // The error names the entry with backslashes turned to slashes, so "..\\outside\\x" is
            // looked for as "../outside/x".
            EXPECT_TRUE(error.contains(QString(r.bad.name).replace('\\', '/')))
                << error.toStdString();
            EXPECT_EQ(tree(dest()), QStringList());
            EXPECT_EQ(tree(outside()), QStringList());
        }
    }
}

TEST_F(ArchiveTest, ALinkAlreadyInTheFolderCarriesNothingOutside) {
    // dest/sub is already a link to outside, so writing sub/x.txt would follow it out of dest.
    ASSERT_TRUE(QFile::link(outside(), dest() + "/sub"));
    makeArchive(archivePath(Format::Zip), Format::Zip, {{"sub/x.txt", "evil"}});
    QString error;
    EXPECT_FALSE(
        platform::archive::extract(archivePath(Format::Zip), dest(), Folders::Keep, &error));
    EXPECT_EQ(tree(outside()), QStringList());

    // A file named like an existing link replaces the link, not the file it points at.
    QFile target(outside() + "/a.txt");
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("outside");
    target.close();
    // dest/a.txt is a link to the outside file. Extraction must write a regular file in its place
    // and leave the outside file untouched.
    ASSERT_TRUE(QFile::link(outside() + "/a.txt", dest() + "/a.txt"));
    makeArchive(archivePath(Format::Zip), Format::Zip, {{"a.txt", "inside"}});
    EXPECT_TRUE(platform::archive::extract(archivePath(Format::Zip), dest(), Folders::Drop, &error))
        << error.toStdString();
    EXPECT_EQ(readFile(outside() + "/a.txt"), "outside");
    EXPECT_FALSE(QFileInfo(dest() + "/a.txt").isSymLink());
    EXPECT_EQ(readFile(dest() + "/a.txt"), "inside");
}

TEST_F(ArchiveTest, ReportsMissingAndDamagedArchives) {
    QString error;
    EXPECT_FALSE(
        platform::archive::extract(tmp.filePath("none.zip"), dest(), Folders::Drop, &error));
    // A missing archive's error names the file.
    EXPECT_TRUE(error.contains("none.zip"));

    QFile junk(tmp.filePath("junk.zip"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray("this is not an archive\n").repeated(50));
    junk.close();
    EXPECT_FALSE(platform::archive::extract(junk.fileName(), dest(), Folders::Drop, &error));
    // A damaged archive's error starts with the file name and a colon, and nothing is extracted.
    EXPECT_TRUE(error.startsWith("junk.zip: ")) << error.toStdString();
    EXPECT_EQ(tree(dest()), QStringList());

    // Cut short: the entry whose data is missing never appears.
    makeArchive(archivePath(Format::Zip), Format::Zip, {{"big.bin", QByteArray(100000, 'x')}});
    const QByteArray whole = readFile(archivePath(Format::Zip));
    QFile cut(tmp.filePath("cut.zip"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Only the first half of an archive with a 100000-byte entry is kept, so that entry's data is
    // cut off.
    cut.write(whole.left(whole.size() / 2));
    cut.close();
    EXPECT_FALSE(platform::archive::extract(cut.fileName(), dest(), Folders::Drop, &error));
    EXPECT_EQ(tree(dest()), QStringList());
}

}  // namespace
