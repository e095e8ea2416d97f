/*
 * Maps Windows-style paths onto a folder that stands for every drive, resolving each existing name
 * without regard to case, and matches Windows wildcard patterns against the files of such a
 * folder. The root lives in g_root and falls back to defaultRoot() on first use. components()
 * strips separators, drive letter and dot entries; native() walks the components from the root,
 * and matching() and removeMatching() build on native().
 */
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform::paths {
namespace {
// Empty until setRoot() runs or root() first falls back to the default.
QString g_root;

QStringList components(QString p) {
    p.replace('\\', '/');
    // Any drive letter is dropped, so every drive maps to the same root.
    if (p.size() >= 2 && p[1] == ':' && p[0].isLetter()) p = p.mid(2);
    QStringList out;
    for (const QString& c : p.split('/', Qt::SkipEmptyParts)) {
        if (c == "." || c == "..") continue;  // a path never climbs above the root
        out << c;
    }
    return out;
}

// The entry of `dir` named `name` without regard to case, or `name` itself when none exists.
QString matchEntry(const QString& dir, const QString& name) {
    QDir d(dir);
    if (!d.exists()) return name;
    // An exact-case hit is taken first, so the folder is listed only when the case differs; among
    // several entries differing only in case, the first listed wins.
    if (QFileInfo::exists(d.filePath(name))) return name;
    const QStringList entries =
        d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
    return name;
}
}  // namespace

QString defaultRoot() { return QDir::homePath() + "/.local/share/gestione-ordini"; }

void setRoot(const QString& dir) { g_root = QDir::cleanPath(QDir(dir).absolutePath()); }

QString root() {
    if (g_root.isEmpty()) setRoot(defaultRoot());
    return g_root;
}

QString native(const QString& windowsPath) {
    QString cur = root();
    // Each component is looked up in the folder built so far; once one is missing, the later
    // folders do not exist and keep the case they were written with. With /r/dati present,
    // "C:\Dati\X" gives "/r/dati/X".
    for (const QString& c : components(windowsPath)) cur = cur + '/' + matchEntry(cur, c);
    return cur;
}

bool wildcardMatch(const QString& pattern, const QString& name) {
    // "*.*" matches names without a dot too, as Windows does
    QString pat = pattern;
    // For "*.*" the head "*" is tried alone, so "LEGGIMI" matches; names with a dot still match
    // the full pattern below.
    if (pat.endsWith(".*")) {
        const QString head = pat.left(pat.size() - 2);
        if (wildcardMatch(head, name)) return true;
    }
    // The unanchored conversion wrapped in anchoredPattern makes the match cover the whole name;
    // "?" stands for exactly one character.
    const QString rx = QRegularExpression::wildcardToRegularExpression(
        pat, QRegularExpression::UnanchoredWildcardConversion);
    QRegularExpression re(QRegularExpression::anchoredPattern(rx),
                          QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

QStringList matching(const QString& windowsPattern) {
    QStringList parts = components(windowsPattern);
    if (parts.isEmpty()) return {};
    // The last component is the pattern and the rest the folder: "\omba\ord*.*" looks for "ord*.*"
    // in native("omba"). An empty pattern gives an empty list.
    const QString pattern = parts.takeLast();
    const QString dir = native(parts.join('\\'));
    QStringList out;
    const QStringList entries = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System,
                                                    QDir::Name | QDir::IgnoreCase);
    for (const QString& e : entries)
        if (wildcardMatch(pattern, e)) out << dir + '/' + e;
    return out;
}

int removeMatching(const QString& windowsPattern) {
    int n = 0;
    for (const QString& f : matching(windowsPattern))
        if (QFile::remove(f)) ++n;
    return n;
}

bool isInside(const QString& dir, const QString& path) {
    const QString d = QDir::cleanPath(QDir(dir).absolutePath());
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Comparing against d + '/' keeps "/a/bc" from counting as inside "/a/b".
    return p == d || p.startsWith(d + '/');
}

}  // namespace platform::paths
