/*
 * Tests the mapping of Windows-style paths onto the test's root folder. A drive letter or a
 * leading backslash resolves to the root, and each part of a path takes the case of an existing
 * folder or file when one matches. Wildcard patterns select files without regard to case, and ".."
 * is held at the root so no path leaves it. Each test gets a fresh root from RootTest, and touch
 * fills it with files.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "platform/paths.h"
#include "support/fixture.h"

namespace paths = platform::paths;

// Writes a one-byte file at a path relative to the root, creating its folders.
class Paths : public testing_go::RootTest {
protected:
    void touch(const QString& relative) { writeFile(root() + '/' + relative, "x"); }
};

TEST_F(Paths, WindowsPathsMeetInOneFolderWhateverTheCase) {
    // The folder exists as "DATI"; parts that match an existing folder take its case, while "Ord",
    // which does not exist, keeps the case it was given.
    ASSERT_TRUE(QDir(root()).mkpath("telxon/DATI"));
    const QString ord = paths::native("\\Telxon\\Dati\\Ord");
    const QString articoli = paths::native("c:\\Telxon\\dati\\articoli.dat");
    EXPECT_EQ(ord, root() + "/telxon/DATI/Ord");
    EXPECT_EQ(articoli, root() + "/telxon/DATI/articoli.dat");
    EXPECT_EQ(QFileInfo(ord).absolutePath(), QFileInfo(articoli).absolutePath());

    // an existing file is found under any case; a drive letter and a leading backslash both mean
    // the root
    touch("telxon/DATI/ORD00042.DAT");
    EXPECT_EQ(paths::native("D:\\TELXON\\dati\\ord00042.dat"),
              root() + "/telxon/DATI/ORD00042.DAT");
    EXPECT_EQ(paths::native("telxon/Dati/Ord00042.dat"), root() + "/telxon/DATI/ORD00042.DAT");
    // A bare drive letter maps to the root itself, without a trailing slash.
    EXPECT_EQ(paths::native("c:"), root());
}

TEST_F(Paths, WildcardsMatchWithoutRegardToCase) {
    struct Row {
        const char* pattern;
        const char* name;
        bool match;
    };
    // As in DOS, "*.*" also matches a name without a dot such as "ordini" or "noext", and "?"
    // stands for exactly one character.
    const Row rows[] = {
        {"ord*.*", "ORD00042.DAT", true}, {"ord*.*", "ordini", true},
        {"ord*.*", "xord.dat", false},    {"eacq*.*", "EACQ.dat", true},
        {"eacq*.*", "eac.dat", false},    {"*.dat", "a.DAT", true},
        {"?.txt", "ab.txt", false},       {"?.txt", "A.TXT", true},
        {"*.*", "noext", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.pattern) + " " + r.name);
        EXPECT_EQ(paths::wildcardMatch(r.pattern, r.name), r.match);
    }

    for (const char* f : {"omba/ORD001.DAT", "omba/ord002", "omba/Ordine.txt", "omba/eacq.dat",
                          "omba/EACQ1.TXT", "omba/xord1.dat", "omba/ord_dir/ord3.dat"})
        touch(f);
    const QString omba = root() + "/omba/";
    // Results come in name order without regard to case; the subfolder ord_dir is neither listed
    // nor searched, and "xord1.dat" fails because the pattern must match from the start.
    EXPECT_EQ(paths::matching("\\OMBA\\ord*.*"),
              (QStringList{omba + "ORD001.DAT", omba + "ord002", omba + "Ordine.txt"}));
    EXPECT_EQ(paths::matching("c:\\omba\\eacq*.*"),
              (QStringList{omba + "eacq.dat", omba + "EACQ1.TXT"}));
    EXPECT_TRUE(paths::matching("\\omba\\nothing*.*").isEmpty());
    EXPECT_TRUE(paths::matching("\\missing\\ord*.*").isEmpty());

    // only the matching files go; folders and other files stay
    EXPECT_EQ(paths::removeMatching("\\omba\\ORD*.*"), 3);
    EXPECT_EQ(QDir(omba).entryList(QDir::AllEntries | QDir::NoDotAndDotDot,
                                   QDir::Name | QDir::IgnoreCase),
              (QStringList{"eacq.dat", "EACQ1.TXT", "ord_dir", "xord1.dat"}));
    EXPECT_TRUE(QFileInfo::exists(omba + "ord_dir/ord3.dat"));
    EXPECT_EQ(paths::removeMatching("\\omba\\ORD*.*"), 0);
}

TEST_F(Paths, DotDotCannotLeaveTheRoot) {
    for (const char* p :
         {"..\\..\\etc\\passwd", "c:\\omba\\..\\..\\..\\x", "\\..", "/../../tmp", "c:..\\x"}) {
        SCOPED_TRACE(p);
        const QString n = paths::native(p);
        EXPECT_TRUE(paths::isInside(root(), n)) << n.toStdString();
    }
    touch("inroot.txt");
    // A ".." past the root is held at the root, so this pattern lists the root's own files.
    EXPECT_EQ(paths::matching("..\\..\\*.*"), QStringList{root() + "/inroot.txt"});
    EXPECT_FALSE(paths::isInside(root(), root() + "/../outside"));
    // The sibling shares the root's text as a prefix but is not inside it, so the check compares
    // whole path components; "a/../b" resolves to a path inside.
    EXPECT_FALSE(paths::isInside(root(), root() + "-sibling/file"));
    EXPECT_TRUE(paths::isInside(root(), root() + "/a/../b"));
}
