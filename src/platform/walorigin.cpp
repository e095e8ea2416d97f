#include "platform/walorigin.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QScopeGuard>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/database.h"
#include "platform/reasons.h"

namespace platform::walorigin {
namespace {

// ---- fingerprints ------------------------------------------------------------------------------

// XXH64: fast, and two different pages share a fingerprint by chance once in 2^64.
constexpr quint64 kP1 = 11400714785074694791ULL;
constexpr quint64 kP2 = 14029467366897019727ULL;
constexpr quint64 kP3 = 1609587929392839161ULL;
constexpr quint64 kP4 = 9650029242287828579ULL;
constexpr quint64 kP5 = 2870177450012600261ULL;

quint64 rotl(quint64 x, int r) { return (x << r) | (x >> (64 - r)); }
quint64 round64(quint64 acc, quint64 in) { return rotl(acc + in * kP2, 31) * kP1; }
quint64 merge64(quint64 acc, quint64 v) { return (acc ^ round64(0, v)) * kP1 + kP4; }
quint64 le64(const uchar* p) { return qFromLittleEndian<quint64>(p); }

quint64 fingerprint(const uchar* p, size_t len) {
    size_t i = 0;
    quint64 h = kP5;
    if (len >= 32) {
        quint64 v1 = kP1 + kP2, v2 = kP2, v3 = 0, v4 = 0 - kP1;
        for (; i + 32 <= len; i += 32) {
            v1 = round64(v1, le64(p + i));
            v2 = round64(v2, le64(p + i + 8));
            v3 = round64(v3, le64(p + i + 16));
            v4 = round64(v4, le64(p + i + 24));
        }
        h = rotl(v1, 1) + rotl(v2, 7) + rotl(v3, 12) + rotl(v4, 18);
        h = merge64(merge64(merge64(merge64(h, v1), v2), v3), v4);
    }
    h += len;
    for (; i + 8 <= len; i += 8) h = rotl(h ^ round64(0, le64(p + i)), 27) * kP1 + kP4;
    for (; i + 4 <= len; i += 4)
        h = rotl(h ^ (quint64(qFromLittleEndian<quint32>(p + i)) * kP1), 23) * kP2 + kP3;
    for (; i < len; ++i) h = rotl(h ^ (p[i] * kP5), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    return h ^ (h >> 32);
}

// ---- SQLite's files, read through the layer below -----------------------------------------------

bool readAt(sqlite3_file* f, void* into, qint64 size, qint64 at) {
    return f->pMethods->xRead(f, into, int(size), at) == SQLITE_OK;
}

qint64 sizeOf(sqlite3_file* f) {
    sqlite3_int64 size = 0;
    return f->pMethods->xFileSize(f, &size) == SQLITE_OK ? size : -1;
}

// Pages read at once, about a megabyte.
qint64 pagesPerRead(qint64 pageSize) { return std::max<qint64>(1, (qint64(1) << 20) / pageSize); }

// The fingerprints of the file's pages `first`..`first`+`count`-1 (numbered from 0), handed to
// `take(page, fingerprint)` in order; false when the file could not be read.
template <typename Take>
bool eachPage(sqlite3_file* f, quint32 pageSize, qint64 first, qint64 count, Take take) {
    const qint64 per = pagesPerRead(pageSize);
    std::vector<uchar> buf(size_t(std::min(per, std::max<qint64>(count, 1)) * pageSize));
    for (qint64 at = first; at < first + count; at += per) {
        const qint64 n = std::min(per, first + count - at);
        if (!readAt(f, buf.data(), n * pageSize, at * pageSize)) return false;
        for (qint64 i = 0; i < n; ++i)
            take(at + i, fingerprint(buf.data() + i * pageSize, pageSize));
    }
    return true;
}

// The page that holds the lock bytes of a file over a gigabyte: SQLite never uses it.
qint64 lockPage(quint32 pageSize) { return 0x40000000 / qint64(pageSize); }

// SQLite's checksum of WAL bytes, `size` a multiple of 8, carried on from `sum`.
void walChecksum(bool bigEndian, const uchar* data, qsizetype size, quint32 sum[2]) {
    for (qsizetype i = 0; i + 8 <= size; i += 8) {
        const quint32 a =
            bigEndian ? qFromBigEndian<quint32>(data + i) : qFromLittleEndian<quint32>(data + i);
        const quint32 b = bigEndian ? qFromBigEndian<quint32>(data + i + 4)
                                    : qFromLittleEndian<quint32>(data + i + 4);
        sum[0] += a + sum[1];
        sum[1] += b + sum[0];
    }
}

// What a disk writes whole, even when a power cut stops it: the header page's first sector holds
// the database's header.
constexpr qint64 kSector = 512;

// Whether `header` (16 bytes or more) begins as a database file does.
bool isDatabaseHeader(const uchar* header) {
    return std::memcmp(header, "SQLite format 3", 16) == 0;
}

bool validPageSize(quint32 size) { return size >= 512 && size <= 65536 && !(size & (size - 1)); }

// The database's size in pages that a header page states, where SQLite takes it as stated: not
// zero, and written by a version that keeps it (the change counter repeated at bytes 92-95);
// else 0.
quint32 statedPages(const uchar* header) {
    return qFromBigEndian<quint32>(header + 92) == qFromBigEndian<quint32>(header + 24)
               ? qFromBigEndian<quint32>(header + 28)
               : 0;
}

// What a WAL holds, as SQLite's recovery reads it: its frames count while their salts are the
// header's and their checksums hold.
struct WalScan {
    bool valid = false;       // a WAL header SQLite would read
    bool unreadable = false;  // a read of it failed: what it holds is not known
    quint32 salt1 = 0;
    quint32 salt2 = 0;
    quint32 pageSize = 0;
    // the database's size in pages after the last commit; 0 when nothing is committed
    quint32 committedPages = 0;
    // the pages the frames hold
    std::unordered_set<quint32> pages;
    // the pages the frames up to the last commit hold: what SQLite reads from the WAL, never
    // from the file
    std::unordered_set<quint32> replaced;
    // the change counters of the header pages up to the last commit
    std::vector<quint32> committedCounters;
    // the fingerprints of the first sector of every frame of the header page
    std::vector<quint64> heads;
    // the size the last committed frame of the header page states (see statedPages)
    quint32 headStatedPages = 0;
    // the checksum the header carries, where the frames' chain begins
    quint64 headerSum = 0;
    // the checksum each frame carries, in order: it runs through every frame before, so that it
    // names the WAL up to there
    std::vector<quint64> sums;
    // the number of the last frame that ends a commit (from 1); 0 when none does
    quint32 lastCommit = 0;
};

quint64 sumAt(const uchar* at) {
    return (quint64(qFromBigEndian<quint32>(at)) << 32) | qFromBigEndian<quint32>(at + 4);
}

// The header of a WAL, from its 32 bytes; false when SQLite would not take it for one.
bool readHeader(const uchar* h, WalScan* s, quint32 sum[2]) {
    const quint32 magic = qFromBigEndian<quint32>(h);
    const quint32 pageSize = qFromBigEndian<quint32>(h + 8);
    if ((magic & ~1u) != 0x377f0682u || !validPageSize(pageSize)) return false;
    sum[0] = sum[1] = 0;
    walChecksum(magic & 1, h, 24, sum);
    if (sum[0] != qFromBigEndian<quint32>(h + 24) || sum[1] != qFromBigEndian<quint32>(h + 28))
        return false;
    s->pageSize = pageSize;
    s->salt1 = qFromBigEndian<quint32>(h + 16);
    s->salt2 = qFromBigEndian<quint32>(h + 20);
    s->headerSum = sumAt(h + 24);
    return true;
}

// The header of a WAL SQLite has open; false when it has none SQLite would read.
bool headerOf(sqlite3_file* wal, WalScan* scan) {
    uchar header[32];
    quint32 sum[2];
    return readAt(wal, header, sizeof header, 0) && readHeader(header, scan, sum);
}

// Reads `size` bytes at `at` into `into`; false when they cannot be read.
using Reader = std::function<bool(void* into, qint64 size, qint64 at)>;

// The WAL whose bytes `read` reads, `size` of them.
WalScan scanWal(const Reader& read, qint64 size) {
    WalScan s;
    uchar h[32];
    quint32 sum[2];
    if (!read(h, sizeof h, 0)) {
        s.unreadable = true;
        return s;
    }
    if (!readHeader(h, &s, sum)) return s;
    s.valid = true;
    const bool bigEndian = qFromBigEndian<quint32>(h) & 1;
    const qint64 frameSize = 24 + qint64(s.pageSize);
    const qint64 frames = (size - 32) / frameSize;
    const qint64 per = pagesPerRead(frameSize);
    std::vector<uchar> buf;
    std::vector<quint32> counters;
    std::vector<quint32> pending;   // pages of the frames since the last commit
    std::optional<quint32> stated;  // what the last header page since then states
    for (qint64 first = 0; first < frames; first += per) {
        const qint64 n = std::min(per, frames - first);
        buf.resize(size_t(n * frameSize));
        if (!read(buf.data(), n * frameSize, 32 + first * frameSize)) {
            s.unreadable = true;
            return s;
        }
        for (qint64 i = 0; i < n; ++i) {
            const uchar* f = buf.data() + i * frameSize;
            const quint32 page = qFromBigEndian<quint32>(f);
            if (page == 0 || std::memcmp(f + 8, h + 16, 8) != 0) return s;
            walChecksum(bigEndian, f, 8, sum);
            walChecksum(bigEndian, f + 24, s.pageSize, sum);
            if (sum[0] != qFromBigEndian<quint32>(f + 16) ||
                sum[1] != qFromBigEndian<quint32>(f + 20))
                return s;
            s.pages.insert(page);
            s.sums.push_back(sumAt(f + 16));
            if (page == 1) {
                counters.push_back(qFromBigEndian<quint32>(f + 24 + 24));
                s.heads.push_back(fingerprint(f + 24, kSector));
                stated = statedPages(f + 24);
            }
            pending.push_back(page);
            if (const quint32 pages = qFromBigEndian<quint32>(f + 4); pages != 0) {
                s.committedPages = pages;
                s.lastCommit = quint32(s.sums.size());
                s.committedCounters = counters;
                s.replaced.insert(pending.begin(), pending.end());
                pending.clear();
                if (stated) s.headStatedPages = *std::exchange(stated, std::nullopt);
            }
        }
    }
    return s;
}

WalScan scanWal(sqlite3_file* wal) {
    return scanWal([&](void* into, qint64 n, qint64 at) { return readAt(wal, into, n, at); },
                   sizeOf(wal));
}

bool readAll(int fd, void* into, qint64 n, qint64 at) {
    for (qint64 done = 0; done < n;) {
        const ssize_t got =
            ::pread(fd, static_cast<char*>(into) + done, size_t(n - done), at + done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += got;
    }
    return true;
}

// The WAL at `path`, read on a descriptor of its own: whole, or with `headerOnly` its header
// alone.
WalScan scanWalAt(const std::string& path, bool headerOnly = false) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    const qint64 size = headerOnly ? 32 : ::fstat(fd, &st) == 0 ? qint64(st.st_size) : -1;
    const WalScan scan =
        scanWal([&](void* into, qint64 n, qint64 at) { return readAll(fd, into, n, at); }, size);
    ::close(fd);
    return scan;
}

// Whether a WAL and the file read with it state one size for the database. SQLite keeps the size
// the header page states and the one each commit states alike, and refuses to write into a file
// a WAL that states far more; a WAL over a copy of another size, whose commits leave the copy's
// header page as it is, states another. `fileHeader`: the file's first 100 bytes.
bool sizesAgree(const uchar* fileHeader, const WalScan& wal) {
    if (wal.committedPages == 0) return true;
    const quint32 stated = wal.replaced.count(1)
                               ? wal.headStatedPages
                               : (isDatabaseHeader(fileHeader) ? statedPages(fileHeader) : 0);
    return stated == 0 || stated == wal.committedPages;
}

// ---- the record ---------------------------------------------------------------------------------

// The file as it was at a moment of a WAL: the WAL as it then was (its salts, and its frames up to
// the last commit, named by the checksum of the last of them), and a fingerprint of every page.
struct Record {
    quint32 pageSize = 0;
    quint32 salt1 = 0;
    quint32 salt2 = 0;
    quint32 frames = 0;  // the WAL's frames up to its last commit then; 0 when it was begun
    quint64 sum = 0;     // the checksum the last of them carries; the header's when none
    quint64 head = 0;    // the first sector of the header page
    std::vector<quint64> pages;
};

// A record speaks for a WAL that holds the WAL as it was when the record was made: its frames up
// to then, as the checksum of the last one says (a WAL begun anew has other salts, and frames
// past the last commit may be written over, never those before).
bool describes(const Record& r, const WalScan& wal) {
    if (!wal.valid || r.salt1 != wal.salt1 || r.salt2 != wal.salt2 || r.pageSize != wal.pageSize)
        return false;
    return r.frames == 0 ? r.sum == wal.headerSum
                         : r.frames <= wal.sums.size() && wal.sums[r.frames - 1] == r.sum;
}

// A record of a WAL as it now is: what `wal` holds up to its last commit.
void atNow(Record* r, const WalScan& wal) {
    r->frames = wal.lastCommit;
    r->sum = wal.lastCommit ? wal.sums[wal.lastCommit - 1] : wal.headerSum;
}

// Records made by an earlier version say nothing of the WAL's frames: they count as none.
constexpr char kMagic[] = "GOWALFP2";
constexpr int kHead = 8 + 4 * 4 + 8 + 4 + 8;

QByteArray encode(const Record& r) {
    QByteArray out(kHead + qsizetype(r.pages.size()) * 8 + 8, '\0');
    auto* p = reinterpret_cast<uchar*>(out.data());
    std::memcpy(p, kMagic, 8);
    qToLittleEndian<quint32>(r.pageSize, p + 8);
    qToLittleEndian<quint32>(r.salt1, p + 12);
    qToLittleEndian<quint32>(r.salt2, p + 16);
    qToLittleEndian<quint32>(quint32(r.pages.size()), p + 20);
    qToLittleEndian<quint64>(r.head, p + 24);
    qToLittleEndian<quint32>(r.frames, p + 32);
    qToLittleEndian<quint64>(r.sum, p + 36);
    for (size_t i = 0; i < r.pages.size(); ++i)
        qToLittleEndian<quint64>(r.pages[i], p + kHead + 8 * i);
    const qsizetype body = out.size() - 8;
    qToLittleEndian<quint64>(fingerprint(p, size_t(body)), p + body);
    return out;
}

// Nothing when the bytes are no whole record (a torn or foreign file).
bool decode(const QByteArray& bytes, Record* r) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    if (bytes.size() < kHead + 8 || std::memcmp(p, kMagic, 8) != 0) return false;
    const quint32 count = qFromLittleEndian<quint32>(p + 20);
    if (bytes.size() != kHead + qsizetype(count) * 8 + 8) return false;
    const qsizetype body = bytes.size() - 8;
    if (qFromLittleEndian<quint64>(p + body) != fingerprint(p, size_t(body))) return false;
    r->pageSize = qFromLittleEndian<quint32>(p + 8);
    r->salt1 = qFromLittleEndian<quint32>(p + 12);
    r->salt2 = qFromLittleEndian<quint32>(p + 16);
    r->head = qFromLittleEndian<quint64>(p + 24);
    r->frames = qFromLittleEndian<quint32>(p + 32);
    r->sum = qFromLittleEndian<quint64>(p + 36);
    r->pages.resize(count);
    for (quint32 i = 0; i < count; ++i) r->pages[i] = qFromLittleEndian<quint64>(p + kHead + 8 * i);
    return validPageSize(r->pageSize);
}

constexpr char kRecordSuffix[] = "-walinfo";

std::string besidePath(const std::string& db) { return db + kRecordSuffix; }

}  // namespace

QString stateRecordFolder() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + "/.local/state";
    return base + "/gestione-ordini/walinfo";
}

namespace {

// In the user's state folder, by the WAL's salts: found wherever the database's folder went on
// this machine, and never brought back by a copy of that folder put back. `suffix` names what
// else is kept of the WAL.
std::string statePath(quint32 salt1, quint32 salt2, const char* suffix = "") {
    return QFile::encodeName(stateRecordFolder()).toStdString() +
           QStringLiteral("/%1%2")
               .arg(salt1, 8, 16, QChar('0'))
               .arg(salt2, 8, 16, QChar('0'))
               .toStdString() +
           suffix;
}

// What is kept of a WAL found beside a file put in the place of the one the program worked on, by
// the WAL's salts and that database's path: another copy of the same folder, whose WAL has the
// same salts, lies at another path. It only chooses the words the next start tells with.
std::string markPath(quint32 salt1, quint32 salt2, const std::string& db) {
    const quint64 path = fingerprint(reinterpret_cast<const uchar*>(db.data()), db.size());
    const std::string suffix =
        QStringLiteral("-sostituito-%1").arg(path, 16, 16, QChar('0')).toStdString();
    return statePath(salt1, salt2, suffix.c_str());
}

// Whether the program found a file put in the place of the database `db`, beside the WAL with
// these salts, while it worked on it.
bool markedReplaced(quint32 salt1, quint32 salt2, const std::string& db) {
    QFile mark(QFile::decodeName(markPath(salt1, salt2, db).c_str()));
    return mark.open(QIODevice::ReadOnly) && mark.readAll() == QByteArray::fromStdString(db);
}

// This many files are kept in the state folder, the newest: a WAL's record, and its mark of a
// file put over it, go with the WAL (begun anew, taken whole at a close, set aside), so that
// they are about one per database the program works on.
constexpr int kKeptRecords = 64;

// The record `r` in the state folder: by the WAL's salts, and the frames it speaks for.
std::string statePath(const Record& r) {
    const std::string frames = QStringLiteral("-f%1-%2")
                                   .arg(r.frames, 8, 16, QChar('0'))
                                   .arg(r.sum, 16, 16, QChar('0'))
                                   .toStdString();
    return statePath(r.salt1, r.salt2, frames.c_str());
}

// The files of the records of the WALs with these salts in the state folder.
std::vector<std::string> stateRecordPaths(quint32 salt1, quint32 salt2) {
    const QString folder = stateRecordFolder();
    const QString salts =
        QStringLiteral("%1%2").arg(salt1, 8, 16, QChar('0')).arg(salt2, 8, 16, QChar('0'));
    std::vector<std::string> paths;
    for (const QString& name : QDir(folder).entryList({salts + "-f*"}, QDir::Files | QDir::Hidden))
        if (!name.endsWith(".tmp"))
            paths.push_back(QFile::encodeName(folder + "/" + name).toStdString());
    return paths;
}

// The records at `paths` that can be read whole, each with its file.
std::vector<std::pair<std::string, Record>> readRecords(const std::vector<std::string>& paths) {
    std::vector<std::pair<std::string, Record>> found;
    for (const std::string& path : paths) {
        QFile f(QFile::decodeName(path.c_str()));
        Record r;
        if (f.open(QIODevice::ReadOnly) && decode(f.readAll(), &r))
            found.emplace_back(path, std::move(r));
    }
    return found;
}

// What is kept in the state folder of the WAL `wal` beside the database `db`: the records that
// speak for it, and its mark of a file put over it. Where another copy of the folder has a WAL
// with the same salts, its records speak for its own frames.
std::vector<std::string> keptOf(const WalScan& wal, const std::string& db) {
    std::vector<std::string> kept;
    if (!wal.valid) return kept;
    for (const auto& [path, r] : readRecords(stateRecordPaths(wal.salt1, wal.salt2)))
        if (describes(r, wal)) kept.push_back(path);
    kept.push_back(markPath(wal.salt1, wal.salt2, db));
    return kept;
}

// What is kept of the WAL this process tied last beside the database `db`, whose salts are
// `tied`, where the WAL there now has the salts `salt1`, `salt2` (none when it is empty or gone):
// that WAL was begun anew or emptied, and can no longer be read. Every record of its salts goes,
// and its mark.
std::vector<std::string> keptOfTiedBefore(const quint32 tied[2], quint32 salt1, quint32 salt2,
                                          const std::string& db) {
    if ((!tied[0] && !tied[1]) || (tied[0] == salt1 && tied[1] == salt2)) return {};
    std::vector<std::string> kept = stateRecordPaths(tied[0], tied[1]);
    kept.push_back(markPath(tied[0], tied[1], db));
    return kept;
}

void forgetKept(const std::vector<std::string>& kept) {
    for (const std::string& path : kept) ::unlink(path.c_str());
}

void pruneStateFolder() {
    const QFileInfoList files =
        QDir(stateRecordFolder()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Time);
    for (qsizetype i = kKeptRecords; i < files.size(); ++i)
        QFile::remove(files.at(i).absoluteFilePath());
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// Puts `bytes` in the file at `path`: a new file moved over it in one step, so that a reader
// never meets half of it; where the folder takes no new file (read-only, full), the file itself
// rewritten, a torn one failing its checksum. Files of their own: opening and closing them leaves
// SQLite's locks on the database alone.
bool writeFile(const std::string& path, const QByteArray& bytes) {
    const std::string temp = path + ".tmp";
    ::unlink(temp.c_str());  // one a crash left
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
        const bool ok = writeAll(fd, bytes) && ::fdatasync(fd) == 0;
        ::close(fd);
        if (ok && ::rename(temp.c_str(), path.c_str()) == 0) {
            // the record on the disk before the WAL it tells of
            const std::string folder = path.substr(0, path.rfind('/') + 1);
            const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dir >= 0) {
                ::fsync(dir);
                ::close(dir);
            }
            return true;
        }
        ::unlink(temp.c_str());
    }
    fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok =
        writeAll(fd, bytes) && ::ftruncate(fd, bytes.size()) == 0 && ::fdatasync(fd) == 0;
    ::close(fd);
    return ok;
}

// Written beside the file and in the state folder; true when either holds it. Otherwise `error`
// gets the system's reason.
bool writeRecord(const std::string& db, const Record& r, int* error) {
    const QByteArray bytes = encode(r);
    const bool beside = writeFile(besidePath(db), bytes);
    const int besideErrno = errno;
    QDir().mkpath(stateRecordFolder());
    const bool outside = writeFile(statePath(r), bytes);
    if (outside) pruneStateFolder();
    const bool kept = outside || beside;
    if (!kept && error) *error = besideErrno;
    return kept;
}

// The records of WALs with the salts and page size of `wal` (beside the database, in the state
// folder), whichever frames they speak for.
std::vector<Record> recordsWithSalts(const std::string& db, const WalScan& wal) {
    std::vector<Record> found;
    std::vector<std::string> paths = stateRecordPaths(wal.salt1, wal.salt2);
    paths.insert(paths.begin(), besidePath(db));
    for (auto& [path, r] : readRecords(paths))
        if (r.salt1 == wal.salt1 && r.salt2 == wal.salt2 && r.pageSize == wal.pageSize)
            found.push_back(std::move(r));
    return found;
}

// Of `records`, those that speak for the WAL `wal`.
std::vector<Record> speakingFor(std::vector<Record> records, const WalScan& wal) {
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&](const Record& r) { return !describes(r, wal); }),
                  records.end());
    return records;
}

// The records of the WAL `wal` (read whole): none, or those of its history.
std::vector<Record> recordsOf(const std::string& db, const WalScan& wal) {
    return speakingFor(recordsWithSalts(db, wal), wal);
}

// ---- an open refused beside another program ---------------------------------------------------

// The notes of an open of the database `db` refused beside another program at work with a WAL that
// is not the file's: that program's checkpoint, or its close, may write its WAL into the file.
// Each holds the salts of that WAL. One lies beside the file, and goes wherever the data folder
// goes; one lies outside the data folder, by the database's path, where a folder put back from a
// backup taken before the refusal still finds it; both apart from the records, which are pruned.
std::string refusalPath(const std::string& db) {
    const quint64 path = fingerprint(reinterpret_cast<const uchar*>(db.data()), db.size());
    return QFile::encodeName(QFileInfo(stateRecordFolder()).path()).toStdString() +
           QStringLiteral("/aperture-rifiutate/%1").arg(path, 16, 16, QChar('0')).toStdString();
}

constexpr char kRefusalSuffix[] = "-apertura-rifiutata";

std::string besideRefusalPath(const std::string& db) { return db + kRefusalSuffix; }

// The salts of the WAL beside `db` when an open was refused; none when no open was.
struct Refusal {
    bool noted = false;
    quint32 salt1 = 0;
    quint32 salt2 = 0;
};

// The note at `path`: `prefix`, then the salts.
Refusal readRefusal(const std::string& path, const QByteArray& prefix) {
    QFile note(QFile::decodeName(path.c_str()));
    Refusal r;
    if (!note.open(QIODevice::ReadOnly)) return r;
    const QByteArray bytes = note.readAll();
    r.noted = bytes.size() == prefix.size() + 8 && bytes.startsWith(prefix);
    if (r.noted) {
        const auto* salts = reinterpret_cast<const uchar*>(bytes.constData()) + prefix.size();
        r.salt1 = qFromBigEndian<quint32>(salts);
        r.salt2 = qFromBigEndian<quint32>(salts + 4);
    }
    return r;
}

// The notes of a refusal for `db`: the one beside it, and the one in the state folder.
std::array<Refusal, 2> refusalsOf(const std::string& db) {
    return {readRefusal(besideRefusalPath(db), {}),
            readRefusal(refusalPath(db), QByteArray::fromStdString(db))};
}

// Whether an open of `db` was refused, by either note.
bool refused(const std::string& db) {
    const std::array<Refusal, 2> notes = refusalsOf(db);
    return notes[0].noted || notes[1].noted;
}

// Whether a refusal noted for `db` was of the WAL `wal`, still beside it.
bool refusedWal(const std::string& db, const WalScan& wal) {
    const std::array<Refusal, 2> notes = refusalsOf(db);
    return wal.valid && std::any_of(notes.begin(), notes.end(), [&](const Refusal& r) {
               return r.noted && r.salt1 == wal.salt1 && r.salt2 == wal.salt2;
           });
}

// Notes an open of `db` refused beside the WAL there now; where the folder takes no file, the
// note in the state folder alone.
void noteRefusal(const std::string& db) {
    const WalScan wal = scanWalAt(db + "-wal", true);
    QByteArray salts(8, '\0');
    qToBigEndian<quint32>(wal.valid ? wal.salt1 : 0, salts.data());
    qToBigEndian<quint32>(wal.valid ? wal.salt2 : 0, salts.data() + 4);
    writeFile(besideRefusalPath(db), salts);
    const std::string path = refusalPath(db);
    QDir().mkpath(QFileInfo(QFile::decodeName(path.c_str())).path());
    writeFile(path, QByteArray::fromStdString(db) + salts);
}

void forgetRefusal(const std::string& db) {
    ::unlink(besideRefusalPath(db).c_str());
    ::unlink(refusalPath(db).c_str());
}

// The fingerprints of every page of the file.
bool fingerprintsOf(sqlite3_file* db, quint32 pageSize, std::vector<quint64>* pages) {
    const qint64 size = sizeOf(db);
    if (size < 0) return false;
    pages->assign(size_t(size / pageSize), 0);
    return eachPage(db, pageSize, 0, size / pageSize,
                    [&](qint64 page, quint64 fp) { (*pages)[size_t(page)] = fp; });
}

// The fingerprint of the first sector of the file; 0 when it has none.
bool headOf(sqlite3_file* db, quint64* head) {
    const qint64 size = sizeOf(db);
    uchar sector[kSector];
    *head = 0;
    if (size < kSector) return size >= 0;
    if (!readAt(db, sector, kSector, 0)) return false;
    *head = fingerprint(sector, kSector);
    return true;
}

// The record of the WAL whose header is `wal` as it was begun, before its file is read.
Record recordOf(const WalScan& wal) {
    Record r;
    r.pageSize = wal.pageSize;
    r.salt1 = wal.salt1;
    r.salt2 = wal.salt2;
    r.sum = wal.headerSum;
    return r;
}

// The record `r` of the file as it now is, every page read.
bool readWhole(sqlite3_file* db, Record* r) {
    return fingerprintsOf(db, r->pageSize, &r->pages) && headOf(db, &r->head);
}

// Whether a file whose pages have the fingerprints `file`, and whose first sector has `head`, is
// one that the WAL `wal`, begun over the file of `r`, continues: in every page the database needs
// and the WAL's committed frames do not replace, what the record says. What the file holds in a
// replaced page is never read (a checkpoint may have copied any frame of it, left a hole, or been
// torn by a power cut), except the database's header in the first sector of the header page, where
// a backup copy differs from every file SQLite wrote (its change counter): there the file holds
// what the record says, or what one of the WAL's frames of that page holds.
bool continues(const std::vector<quint64>& file, quint64 head, const Record& r,
               const WalScan& wal) {
    const qint64 filePages = qint64(file.size());
    const qint64 needed = wal.committedPages ? wal.committedPages : qint64(r.pages.size());
    const qint64 recorded = qint64(r.pages.size());
    for (qint64 page = 0; page < needed; ++page) {
        if (page == lockPage(wal.pageSize)) continue;
        if (!wal.replaced.count(quint32(page + 1))) {
            if (page >= recorded || page >= filePages ||
                file[size_t(page)] != r.pages[size_t(page)])
                return false;
        } else if (page == 0 && head != r.head &&
                   std::find(wal.heads.begin(), wal.heads.end(), head) == wal.heads.end()) {
            return false;
        }
    }
    return true;
}

// ---- the file layer -----------------------------------------------------------------------------

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
std::recursive_mutex g_mutex;

enum class Kind { Other, MainDb, Wal };

struct Stamp {
    qint64 dev = 0;
    qint64 ino = 0;
    qint64 size = 0;
    qint64 ctimeNs = 0;
    bool operator==(const Stamp& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && ctimeNs == o.ctimeNs;
    }
};

// False, with errno set, when the file cannot be looked at.
bool stampOf(const std::string& path, Stamp* s) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    s->dev = qint64(st.st_dev);
    s->ino = qint64(st.st_ino);
    s->size = st.st_size;
    s->ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return true;
}

// SQLite's file, then the one of the layer below, in the memory SQLite gives for both.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    Kind kind;
    bool written;    // a database written since its last sync
    Stamp opened;    // the file the database's descriptor was opened on
    std::string db;  // the database's path, for a database and for its WAL
    // the start of the WAL's index, as SQLite mapped it for a database; null when it is not
    const volatile void* shm;
    // a WAL begun anew, its header written: what is kept of the one it follows in the state
    // folder, which goes once the header is on the disk
    std::vector<std::string> forgetOnSync;
    int lock = SQLITE_LOCK_NONE;  // the lock this file holds on a database
};

int realOffset() { return int((sizeof(File) + 7) & ~size_t(7)); }

// What this process knows of a database it has open.
struct DbState {
    // the file as this process last saw it whole: a change since (another instance's checkpoint,
    // a chmod, a copy put over it) has the file compared with the record before it is written
    Stamp known;
    // the header of the WAL's index then: SQLite changes it at every commit and whenever a WAL is
    // begun anew, and each connection drops the pages it holds when it finds it changed
    quint64 indexKnown = 0;
    bool replaced = false;
    // found so at the open, beside another program at work on the file: this process never
    // worked on it
    bool replacedAtOpen = false;
    bool checking = false;  // SQLite's check of the file with its WAL under way
    // the pages the program's connections read from the file while its WAL was empty and the
    // WAL's index as `readIndex` says, by page, with their page size: what they may hold of it
    quint64 readIndex = 0;
    int readPageSize = 0;
    std::map<qint64, quint64> read;
    // the WAL's index at the program's last read of the file, whatever the WAL held: once it
    // changes, the connections drop every page they hold
    quint64 lastReadIndex = 0;
    // the salts of the last WAL found to have a record
    quint32 tied[2] = {0, 0};
    // the program wrote into the WAL: a close that cannot delete the WAL after writing it into
    // the file has something to tell
    bool changed = false;
};

// Never destroyed: a connection may close after static destruction has begun.
std::map<std::string, DbState>& states() {
    static auto* s = new std::map<std::string, DbState>;
    return *s;
}
// The databases and WALs open in this process, by database.
std::multimap<std::string, File*>& openDbs() {
    static auto* m = new std::multimap<std::string, File*>;
    return *m;
}
std::multimap<std::string, File*>& openWals() {
    static auto* m = new std::multimap<std::string, File*>;
    return *m;
}

// The salts of the WALs that the check after an unclean end found tied to their file by a record,
// by database: the connection that continues one has it tied from its first turn, so that what is
// kept of it goes once the next WAL begins, even over one another program emptied meanwhile.
std::map<std::string, std::array<quint32, 2>>& tiedAtCheck() {
    static auto* m = new std::map<std::string, std::array<quint32, 2>>;
    return *m;
}

File* anyOf(std::multimap<std::string, File*>& files, const std::string& db) {
    const auto it = files.find(db);
    return it == files.end() ? nullptr : it->second;
}

void forget(std::multimap<std::string, File*>& files, File* file) {
    const auto range = files.equal_range(file->db);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == file) {
            files.erase(it);
            return;
        }
}

File* self(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* below(sqlite3_file* f) { return self(f)->real; }

int failureCode(int error) {
    return error == ENOSPC || error == EDQUOT ? SQLITE_FULL : SQLITE_IOERR_WRITE;
}

// A WAL begun anew over its database (its header about to be written, with new salts): the
// record of the file as it now is, written before the header so that no WAL without one begins.
// The fingerprints are a record of the WAL it follows, with the pages that WAL held read again
// (a checkpoint wrote them into the file); every page is read when there is no such record.
// `followed` gets what is kept of the WAL it follows, to go once the new header is on the disk.
int beginWal(File* wal, const uchar* header, std::vector<std::string>* followed) {
    const std::lock_guard lock(g_mutex);
    File* db = anyOf(openDbs(), wal->db);
    WalScan begun;
    quint32 unused[2];
    if (!db || !readHeader(header, &begun, unused)) return SQLITE_OK;
    Record r = recordOf(begun);
    bool made = false;
    const WalScan old = scanWal(wal->real);
    if (old.valid && !old.unreadable && (old.salt1 != r.salt1 || old.salt2 != r.salt2))
        *followed = keptOf(old, wal->db);
    const std::vector<Record> before = old.valid && !old.unreadable && old.pageSize == r.pageSize
                                           ? recordsOf(wal->db, old)
                                           : std::vector<Record>();
    const qint64 size = sizeOf(db->real);
    if (!before.empty() && size >= 0) {
        const qint64 pages = size / r.pageSize;
        r.pages = before.front().pages;
        made = true;
        // a page past the old end came from that WAL
        for (qint64 page = qint64(r.pages.size()); page < pages && made; ++page)
            made = old.pages.count(quint32(page + 1)) || page == lockPage(r.pageSize);
        r.pages.resize(size_t(pages), 0);
        std::vector<uchar> buf(r.pageSize);
        for (const quint32 frame : old.pages) {
            const qint64 page = qint64(frame) - 1;
            if (!made || page >= pages) continue;
            made = readAt(db->real, buf.data(), r.pageSize, page * r.pageSize);
            r.pages[size_t(page)] = fingerprint(buf.data(), r.pageSize);
        }
    }
    if (!made && !readWhole(db->real, &r)) return SQLITE_IOERR_READ;
    if (made && !headOf(db->real, &r.head)) return SQLITE_IOERR_READ;
    int error = 0;
    if (!writeRecord(wal->db, r, &error)) return failureCode(error);
    DbState& state = states()[wal->db];
    // the WAL this process tied before, emptied since by another program, goes too
    const std::vector<std::string> gone =
        keptOfTiedBefore(state.tied, old.salt1, old.salt2, wal->db);
    followed->insert(followed->end(), gone.begin(), gone.end());
    state.tied[0] = r.salt1;
    state.tied[1] = r.salt2;
    return SQLITE_OK;
}

// The header of the WAL's index of a database, as a connection of this process has it mapped.
struct Index {
    quint64 header = 0;  // its fingerprint; 0 when none is mapped, or while SQLite writes it
    quint32 frames = 0;  // the frames of the WAL it counts
};

Index indexOf(const std::string& db) {
    constexpr int kHeader = 48;
    const auto range = openDbs().equal_range(db);
    for (auto it = range.first; it != range.second; ++it) {
        const auto* shm = static_cast<const volatile uchar*>(it->second->shm);
        if (!shm) continue;
        // two copies, written one after the other: another program may be writing them, a
        // moment it is read again after
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (attempt > 0) ::usleep(500);
            uchar copies[2 * kHeader];
            for (int i = 0; i < 2 * kHeader; ++i) copies[i] = shm[i];
            if (std::memcmp(copies, copies + kHeader, kHeader) != 0) continue;
            quint32 frames = 0;
            std::memcpy(&frames, copies + 16, sizeof frames);  // in the machine's order
            return {fingerprint(copies, kHeader) | 1, frames};
        }
        return {};
    }
    return {};
}

// A page that a connection of the program read from the file of `f`: while the WAL is empty, what
// the program's connections may hold of the file. They drop what they hold when the WAL's index
// changes: so does this.
void noteRead(File* f, const void* page, int size, qint64 at) {
    if (size < 512 || (size & (size - 1)) || at % size) return;  // a page, not a header
    const std::lock_guard lock(g_mutex);
    const Index index = indexOf(f->db);
    if (!index.header) return;
    DbState& state = states()[f->db];
    state.lastReadIndex = index.header;
    if (index.frames) return;
    if (state.readIndex != index.header || state.readPageSize != size) {
        state.read.clear();
        state.readIndex = index.header;
        state.readPageSize = size;
    }
    state.read[at / size] = fingerprint(static_cast<const uchar*>(page), size_t(size));
}

// Whether the file of `f` holds, in every page the program's connections read while its WAL was
// empty and its index as now, what they read.
bool asRead(File* f, const DbState& state) {
    std::vector<uchar> page(size_t(state.readPageSize));
    for (const auto& [at, print] : state.read)
        if (!readAt(f->real, page.data(), state.readPageSize, at * state.readPageSize) ||
            fingerprint(page.data(), page.size()) != print)
            return false;
    return true;
}

// The file of `f` found as it was when the program last found it its WAL's: what it is now.
void knowNow(File* f, DbState* state, const Stamp& now) {
    state->known = now;
    state->indexKnown = indexOf(f->db).header;
}

enum class Same { Yes, No, Untied, Unsure };

// Whether `scan` read the whole WAL whose header was `begun`: not begun anew in between.
bool scannedWhole(const WalScan& scan, const WalScan& begun) {
    return scan.valid && !scan.unreadable && scan.salt1 == begun.salt1 && scan.salt2 == begun.salt2;
}

// Whether the database's file holds what its WAL can continue, by what the two hold: no where the
// WAL states another size for the database than the file, with a record or without; untied when
// no record ties the WAL to the file. Another instance may meanwhile write into the file what
// its WAL gained since it was read (a checkpoint), or begin the WAL anew, its record beside the
// file already the new one's: a file found different, or a WAL found without a record, is looked
// at again a few times, after a pause, and a WAL begun anew in between leaves it unsure.
Same sameFile(File* f, File* wal) {
    std::array<quint32, 2> salts{0, 0};
    bool recorded = false;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0) ::usleep(20000);
        WalScan begun;
        if (!headerOf(wal->real, &begun) ||
            (attempt > 0 && (begun.salt1 != salts[0] || begun.salt2 != salts[1])))
            return Same::Unsure;
        salts = {begun.salt1, begun.salt2};
        const std::vector<Record> withSalts = recordsWithSalts(f->db, begun);
        // the file first, the WAL after: what a checkpoint wrote into the file before it was read
        // came from frames the WAL still holds then, unless it was begun anew meanwhile
        uchar header[100];
        if (!readAt(f->real, header, sizeof header, 0))
            std::memset(header, 0, sizeof header);  // too short to be a database's
        std::vector<quint64> file;
        quint64 head = 0;
        if (!withSalts.empty() &&
            (!fingerprintsOf(f->real, begun.pageSize, &file) || !headOf(f->real, &head)))
            return Same::Unsure;
        const WalScan scan = scanWal(wal->real);
        if (!scannedWhole(scan, begun)) return Same::Unsure;
        // a WAL that states another size than the file is of another copy, however the two read
        if (!sizesAgree(header, scan)) return Same::No;
        const std::vector<Record> records = speakingFor(withSalts, scan);
        if (records.empty()) continue;
        recorded = true;
        if (std::any_of(records.begin(), records.end(),
                        [&](const Record& r) { return continues(file, head, r, scan); }))
            return Same::Yes;
    }
    return recorded ? Same::No : Same::Untied;
}

// Whether the database `f` is still the file its WAL was begun over, at a moment of the program.
enum class Still {
    Yes,
    Replaced,  // another file in its place: nothing more is written into it
    Wait,      // not known yet: a write waits, and the next turn to the file looks again
};

// What the program is about to do with the database's file.
enum class Moment {
    Turn,     // it turns to the file again: a check that takes long may run here
    Opening,  // the open's first turn beside another program at work on the file, which the
              // check after an unclean end left alone: looked at whatever the stamps say
    Write,    // a checkpoint writes into it: one that must wait is put off, the WAL kept whole
    Whole,    // a close writes the whole WAL into it, and deletes the WAL once that is done:
              // only a file known now to be the WAL's takes it
};

// The database `f` found replaced: nothing more is written into it, and the next start, which
// finds the WAL at the database's path, tells so if it finds that WAL of another copy. Found at
// the open beside another program at work, the copy came before this process worked on the
// file: no mark says otherwise.
Still foundReplaced(File* f, DbState* state, Moment moment) {
    state->replaced = true;
    if (moment == Moment::Opening) {
        state->replacedAtOpen = true;
        noteRefusal(f->db);
        return Still::Replaced;
    }
    if (const WalScan wal = scanWalAt(f->db + "-wal", true); wal.valid) {
        QDir().mkpath(stateRecordFolder());
        writeFile(markPath(wal.salt1, wal.salt2, f->db), QByteArray::fromStdString(f->db));
    }
    return Still::Replaced;
}

// A WAL that another program began over the file, which nobody changed since this process last
// found the two together, or which SQLite's check found the file's: before the file is written
// into, the WAL gets a record of the file as it now is and of the WAL up to its last commit, so
// that whoever looks at the file later (another instance, the next start) has the two tied.
// False when the record cannot be made: the write waits, as a WAL without one never begins.
bool tie(File* f, File* wal, DbState* state) {
    WalScan header;
    if (!headerOf(wal->real, &header) ||
        (header.salt1 == state->tied[0] && header.salt2 == state->tied[1]))
        return true;
    const WalScan before = scanWal(wal->real);
    if (!scannedWhole(before, header)) return false;
    if (recordsOf(f->db, before).empty()) {
        Record r = recordOf(before);
        if (!readWhole(f->real, &r)) return false;
        // the WAL read after the file: what a checkpoint wrote into the file before it was read
        // came from frames the WAL held then
        const WalScan scan = scanWal(wal->real);
        if (!scannedWhole(scan, header)) return false;
        atNow(&r, scan);
        if (!writeRecord(f->db, r, nullptr)) return false;
    }
    // the WAL tied before is gone, begun anew by another program: so is what is kept of it
    forgetKept(keptOfTiedBefore(state->tied, header.salt1, header.salt2, f->db));
    state->tied[0] = header.salt1;
    state->tied[1] = header.salt2;
    return true;
}

// What SQLite's quick check, or with `full` its integrity check, which also compares every index
// with its table, found of the database of `handle`: nothing when it passes.
struct Found {
    QString reason;         // why it did not pass
    bool damage = false;    // the check's own answer, or a file SQLite found damaged reading it
    bool answered = false;  // the check was made (it passed, or found damage)
};

// What the last statement of `handle` met, that failed.
Found failureOf(sqlite3* handle) {
    Found found;
    const int code = sqlite3_extended_errcode(handle);
    found.damage = (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
    found.answered = found.damage;
    found.reason = sqliteReason(code, QString::fromUtf8(sqlite3_errmsg(handle)));
    return found;
}

// `meanwhile` is heard every tenth of a second or so while the check reads: a notice it keeps
// painted shows that the program works.
Found damageFound(sqlite3* handle, bool full, const std::function<void()>& meanwhile = {}) {
    Found found;
    // the full check looks up every row in every index: the program's cache keeps their pages
    if (full) sqlite3_exec(handle, "PRAGMA cache_size = -16384", nullptr, nullptr, nullptr);
    struct Ticks {
        const std::function<void()>& heard;
        QElapsedTimer since;
    } ticks{meanwhile, {}};
    ticks.since.start();
    if (meanwhile)
        sqlite3_progress_handler(
            handle, 20000,
            [](void* p) {
                auto* t = static_cast<Ticks*>(p);
                if (t->since.elapsed() >= 100) {
                    t->since.restart();
                    t->heard();
                }
                return 0;
            },
            &ticks);
    const auto quiet = qScopeGuard([&] { sqlite3_progress_handler(handle, 0, nullptr, nullptr); });
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(
        handle, full ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
        // another instance took the file meanwhile: nothing is known of it, and it reads it whole
    } else if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        found.answered = true;
        found.damage = !text || qstrcmp(text, "ok") != 0;
        // what the check lists is SQLite's own report, in its words: the clerk is told what it
        // means
        if (found.damage) found.reason = sqliteReason(SQLITE_CORRUPT, QString());
    } else {
        found = failureOf(handle);
    }
    sqlite3_finalize(check);
    return found;
}

// A connection of the check's own on `file`, that closes without writing the WAL into it; null
// when the file cannot be opened.
sqlite3* openUnwritten(const QString& file) {
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &handle, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return nullptr;
    }
    leaveFileAsItIs(handle);
    return handle;
}

// A WAL that no record ties to the file, which changed since this process last found the two
// together (another program's checkpoint, a touch, a copy put in its place): SQLite's integrity
// check of the two as they now are decides, on a connection of its own beside the program's. A
// pair that passes has the WAL tied to the file as it now is; one that fails is of a file put in
// the place of the WAL's. `now` is the file's stamp before the check: one changed meanwhile is
// looked at again at the next turn.
Still judgeUntied(File* f, DbState* state, const Stamp& now, const Waiting& waiting,
                  Moment moment) {
    if (state->checking) return Still::Wait;  // a turn to the file while the check shows its notice
    const std::string db = f->db;
    state->checking = true;
    const auto done = qScopeGuard([&] {
        if (const auto it = states().find(db); it != states().end()) it->second.checking = false;
    });
    if (waiting) waiting(0, 1);
    const auto shown = qScopeGuard([&] {
        if (waiting) waiting(1, 1);
    });
    sqlite3* handle = openUnwritten(QFile::decodeName(db.c_str()));
    if (!handle) return Still::Wait;
    sqlite3_busy_timeout(handle, 5000);
    const Found pair = damageFound(handle, true, [&] {
        if (waiting) waiting(0, 1);
    });
    // the connection of `f` closed while the notice was up: nothing of it is left to look at
    // (its state goes with the check's connection, the last on the file)
    const auto open = openDbs().equal_range(db);
    const bool gone =
        std::none_of(open.first, open.second, [&](const auto& o) { return o.second == f; });
    sqlite3_close(handle);
    if (gone) return Still::Wait;
    if (pair.damage) return foundReplaced(f, state, moment);
    File* wal = anyOf(openWals(), f->db);
    Stamp after;
    if (!pair.answered || !wal || !stampOf(f->db, &after) || !(after == now) || !tie(f, wal, state))
        return Still::Wait;
    knowNow(f, state, now);
    return Still::Yes;
}

// Whether the database's file is still the one its WAL was begun over, at `moment`. A file put in
// its place is never written into. What the file's inode, size and times say only tells when to
// look, unless the moment asks to look whatever they say; what the files hold tells what is
// found. Where no record ties the WAL to the file, the look is SQLite's check of the two, made at
// a turn (with `waiting` told), never inside a write, which waits meanwhile.
Still stillTheFile(File* f, Moment moment, const Waiting& waiting = {}) {
    const bool write = moment == Moment::Write || moment == Moment::Whole;
    const std::lock_guard lock(g_mutex);
    DbState& state = states()[f->db];
    if (state.replaced) return Still::Replaced;
    Stamp now;
    if (!stampOf(f->db, &now)) {
        // moved away or deleted: what SQLite would write goes where no one reads it
        if (errno == ENOENT || errno == ENOTDIR) return foundReplaced(f, &state, moment);
        // a disk or share that does not answer: this write waits, nothing is decided
        return write ? Still::Wait : Still::Yes;
    }
    if (f->opened == Stamp()) f->opened = now;  // not known when it was opened
    // the path names another file: what SQLite would write goes where no one reads it, and the
    // WAL would then be deleted as written into it
    if (now.dev != f->opened.dev || now.ino != f->opened.ino)
        return foundReplaced(f, &state, moment);
    File* wal = anyOf(openWals(), f->db);
    if (!wal) return Still::Yes;
    if (const auto atCheck = tiedAtCheck().extract(f->db);
        atCheck && !state.tied[0] && !state.tied[1]) {
        WalScan header;
        if (headerOf(wal->real, &header) && header.salt1 == atCheck.mapped()[0] &&
            header.salt2 == atCheck.mapped()[1]) {
            state.tied[0] = header.salt1;
            state.tied[1] = header.salt2;
        }
    }
    const bool moved = !(now == state.known);
    if (!moved && moment != Moment::Opening) {
        if (!write) {
            state.indexKnown = indexOf(f->db).header;
            return Still::Yes;
        }
        return tie(f, wal, &state) ? Still::Yes : Still::Wait;
    }
    if (sizeOf(wal->real) == 0) {
        if (!moved) return Still::Yes;
        // an empty WAL holds nothing to keep; but the pages the program's connections hold came
        // from the file. They drop them where the WAL's index changed since (another program
        // emptied the WAL, writing it into the file); else they hold what they read, and a file
        // that holds other bytes there is one put in the place of the one they read.
        const quint64 index = indexOf(f->db).header;
        // the index changed since the program last found the two together, or since its last
        // read: another program wrote into the WAL, and the connections drop what they hold
        const auto changedSince = [&](quint64 then) { return then && index && index != then; };
        const bool emptied = changedSince(state.indexKnown) || changedSince(state.lastReadIndex);
        if (!emptied && !(index && index == state.readIndex && asRead(f, state))) {
            // judged once the two hold still: another program's commit and checkpoint while the
            // file was read is its work, not a copy put in place
            if (indexOf(f->db).header != index || sizeOf(wal->real) != 0)
                return write ? Still::Wait : Still::Yes;
            return foundReplaced(f, &state, moment);
        }
        knowNow(f, &state, now);
        return Still::Yes;
    }
    switch (sameFile(f, wal)) {
        case Same::No:
            return foundReplaced(f, &state, moment);
        case Same::Yes:
            knowNow(f, &state, now);
            return Still::Yes;
        case Same::Untied:
            return write ? Still::Wait : judgeUntied(f, &state, now, waiting, moment);
        case Same::Unsure:
            break;
    }
    // another instance began the WAL anew meanwhile: its checkpoint's writes go on, the next
    // turn looks again; the whole WAL waits for a file known to be its own
    if (moment == Moment::Whole) return Still::Wait;
    if (write) knowNow(f, &state, now);
    return Still::Yes;
}

// Whether the database `f` may take what its WAL holds at `moment` (a write, or the close's
// lock); yes where no WAL of it is open.
Still mayTakeTheWal(File* f, Moment moment) {
    {
        const std::lock_guard lock(g_mutex);
        if (f->kind != Kind::MainDb || !anyOf(openWals(), f->db)) return Still::Yes;
    }
    return stillTheFile(f, moment);
}

// Before the first write of a sync's worth into a database in WAL mode: a checkpoint's. One that
// must wait is told busy, which SQLite's checkpoints take for "later": they keep what they did
// not write in the WAL. A close's checkpoint takes busy for done, and deletes the WAL: under the
// close's lock a write that must wait fails instead, and the WAL stays whole.
int beforeDatabaseWrite(File* f) {
    if (f->written) return SQLITE_OK;
    const bool whole = f->lock == SQLITE_LOCK_EXCLUSIVE;
    switch (mayTakeTheWal(f, whole ? Moment::Whole : Moment::Write)) {
        case Still::Yes:
            f->written = true;
            return SQLITE_OK;
        case Still::Replaced:
            return SQLITE_IOERR_WRITE;
        case Still::Wait:
            break;
    }
    return whole ? SQLITE_IOERR_WRITE : SQLITE_BUSY;
}

void afterDatabaseSync(File* f) {
    if (f->kind != Kind::MainDb || !f->written) return;
    f->written = false;
    const std::lock_guard lock(g_mutex);
    Stamp now;
    if (stampOf(f->db, &now)) knowNow(f, &states()[f->db], now);
}

int xClose(sqlite3_file* f) {
    File* file = self(f);
    {
        const std::lock_guard lock(g_mutex);
        if (file->kind == Kind::Wal) forget(openWals(), file);
        if (file->kind == Kind::MainDb) {
            forget(openDbs(), file);
            if (!anyOf(openDbs(), file->db)) states().erase(file->db);
        }
    }
    const int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
    file->~File();
    return rc;
}

int xRead(sqlite3_file* f, void* buf, int amt, sqlite3_int64 at) {
    const int rc = below(f)->pMethods->xRead(below(f), buf, amt, at);
    if (rc == SQLITE_OK && self(f)->kind == Kind::MainDb) noteRead(self(f), buf, amt, at);
    return rc;
}

bool walHeader(const void* buf, int amt) {
    return amt >= 32 && (qFromBigEndian<quint32>(buf) & ~1u) == 0x377f0682u;
}

// What a close could not do with its database's WAL: write it into the file, or, with `written`,
// only delete it (and its -shm file) once it was written whole.
struct Unwritten {
    QString reason;
    bool written = false;
};

// What the closes could not do, by database: the first reason, once.
std::map<std::string, Unwritten>& unwritten() {
    static auto* m = new std::map<std::string, Unwritten>;
    return *m;
}

// A close's write of the whole WAL into the database `f`, or with `written` its delete of the WAL
// after, that failed with `rc` (the system's `error`): SQLite keeps the WAL, and the clerk is
// told once the program ends. A WAL kept unwritten outweighs one only left beside the file.
void noteUnwritten(const std::string& db, int rc, int error, bool written = false) {
    const std::lock_guard lock(g_mutex);
    const auto [it, added] = unwritten().try_emplace(db);
    if (!added && (written || !it->second.written)) return;
    it->second = {error ? reason::errnoText(error) : sqliteReason(rc, {}), written};
}

int noteUnwritten(File* f, int rc, int error) {
    if (rc != SQLITE_OK && f->kind == Kind::MainDb && f->lock == SQLITE_LOCK_EXCLUSIVE)
        noteUnwritten(f->db, rc, error);
    return rc;
}

int xWrite(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 at) {
    File* file = self(f);
    if (const int rc = beforeDatabaseWrite(file); rc != SQLITE_OK) return rc;
    std::vector<std::string> followed;
    if (file->kind == Kind::Wal && at == 0 && walHeader(buf, amt))
        if (const int rc = beginWal(file, static_cast<const uchar*>(buf), &followed);
            rc != SQLITE_OK)
            return rc;
    errno = 0;
    const int rc = file->real->pMethods->xWrite(file->real, buf, amt, at);
    const int error = errno;
    if (!followed.empty() && rc == SQLITE_OK) file->forgetOnSync = std::move(followed);
    if (rc == SQLITE_OK && file->kind == Kind::Wal) {
        const std::lock_guard lock(g_mutex);
        if (const auto state = states().find(file->db); state != states().end())
            state->second.changed = true;
    }
    return noteUnwritten(file, rc, error);
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (const int rc = beforeDatabaseWrite(self(f)); rc != SQLITE_OK) return rc;
    errno = 0;
    const int rc = below(f)->pMethods->xTruncate(below(f), size);
    return noteUnwritten(self(f), rc, errno);
}

int xSync(sqlite3_file* f, int flags) {
    File* file = self(f);
    errno = 0;
    const int synced = below(f)->pMethods->xSync(below(f), flags);
    const int rc = noteUnwritten(file, synced, errno);
    if (rc == SQLITE_OK) afterDatabaseSync(file);
    // the WAL it followed is gone for good, its new header on the disk: so is what is kept of it.
    // Only now, so that whoever finds that record missing finds the new header too.
    if (rc == SQLITE_OK && !file->forgetOnSync.empty())
        forgetKept(std::exchange(file->forgetOnSync, {}));
    return rc;
}

int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return below(f)->pMethods->xFileSize(below(f), size);
}
// SQLite's close writes the whole WAL into the file under the file's exclusive lock, and deletes
// the WAL once its checkpoint reports success; where it cannot take the lock it keeps the WAL.
// So the lock goes only to a close over a file known now to be its WAL's, the check the close
// needs made at the program's last turn to the file.
int xLock(sqlite3_file* f, int level) {
    File* file = self(f);
    const int before = file->lock;
    const int rc = below(f)->pMethods->xLock(below(f), level);
    if (rc != SQLITE_OK) return rc;
    file->lock = std::max(before, level);
    if (level == SQLITE_LOCK_EXCLUSIVE && before < level &&
        mayTakeTheWal(file, Moment::Whole) != Still::Yes) {
        file->lock = std::min(before, SQLITE_LOCK_SHARED);
        below(f)->pMethods->xUnlock(below(f), file->lock);
        return SQLITE_BUSY;
    }
    return SQLITE_OK;
}
int xUnlock(sqlite3_file* f, int level) {
    const int rc = below(f)->pMethods->xUnlock(below(f), level);
    if (rc == SQLITE_OK) self(f)->lock = level;
    return rc;
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return below(f)->pMethods->xCheckReservedLock(below(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    // a checkpoint begins: one that an error cut short before its sync left the file unchecked
    if (op == SQLITE_FCNTL_CKPT_START) self(f)->written = false;
    return below(f)->pMethods->xFileControl(below(f), op, arg);
}
int xSectorSize(sqlite3_file* f) { return below(f)->pMethods->xSectorSize(below(f)); }
int xDeviceCharacteristics(sqlite3_file* f) {
    return below(f)->pMethods->xDeviceCharacteristics(below(f));
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    const sqlite3_io_methods* m = below(f)->pMethods;
    const int rc = m->iVersion >= 2 && m->xShmMap ? m->xShmMap(below(f), region, size, extend, out)
                                                  : SQLITE_IOERR_SHMMAP;
    if (rc == SQLITE_OK && region == 0 && *out) {
        const std::lock_guard lock(g_mutex);
        self(f)->shm = *out;
    }
    return rc;
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    const sqlite3_io_methods* m = below(f)->pMethods;
    return m->iVersion >= 2 && m->xShmLock ? m->xShmLock(below(f), offset, n, flags)
                                           : SQLITE_IOERR_SHMLOCK;
}
void xShmBarrier(sqlite3_file* f) {
    const sqlite3_io_methods* m = below(f)->pMethods;
    if (m->iVersion >= 2 && m->xShmBarrier) m->xShmBarrier(below(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    {
        const std::lock_guard lock(g_mutex);
        self(f)->shm = nullptr;
    }
    const sqlite3_io_methods* m = below(f)->pMethods;
    return m->iVersion >= 2 && m->xShmUnmap ? m->xShmUnmap(below(f), deleteFlag) : SQLITE_OK;
}
int xFetch(sqlite3_file* f, sqlite3_int64 at, int amt, void** out) {
    const sqlite3_io_methods* m = below(f)->pMethods;
    if (m->iVersion >= 3 && m->xFetch) return m->xFetch(below(f), at, amt, out);
    *out = nullptr;
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    const sqlite3_io_methods* m = below(f)->pMethods;
    return m->iVersion >= 3 && m->xUnfetch ? m->xUnfetch(below(f), at, p) : SQLITE_OK;
}

const sqlite3_io_methods kMethods = {3,
                                     xClose,
                                     xRead,
                                     xWrite,
                                     xTruncate,
                                     xSync,
                                     xFileSize,
                                     xLock,
                                     xUnlock,
                                     xCheckReservedLock,
                                     xFileControl,
                                     xSectorSize,
                                     xDeviceCharacteristics,
                                     xShmMap,
                                     xShmLock,
                                     xShmBarrier,
                                     xShmUnmap,
                                     xFetch,
                                     xUnfetch};

// The database whose WAL SQLite names `path`; empty when it names no WAL.
std::string dbOfWal(const char* path) {
    const std::string name = path ? path : "";
    const bool wal = name.size() > 4 && name.compare(name.size() - 4, 4, "-wal") == 0;
    return wal ? name.substr(0, name.size() - 4) : std::string();
}

// SQLite deletes a WAL once it wrote it whole into its file, at the last connection's close:
// what is kept aside of it goes too, and so does what is kept of a WAL this process tied before,
// begun anew since.
int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    const std::string db = dbOfWal(name);
    std::vector<std::string> kept;
    bool changed = false;
    if (!db.empty()) {
        const WalScan wal = scanWalAt(name);
        if (!wal.unreadable) kept = keptOf(wal, db);
        const std::lock_guard lock(g_mutex);
        if (const auto state = states().find(db); state != states().end()) {
            const std::vector<std::string> gone =
                keptOfTiedBefore(state->second.tied, wal.salt1, wal.salt2, db);
            kept.insert(kept.end(), gone.begin(), gone.end());
            changed = state->second.changed;
        }
    }
    errno = 0;
    const int rc = g_real->xDelete(g_real, name, syncDir);
    if (rc == SQLITE_OK) forgetKept(kept);
    // the WAL written whole into the file, and kept beside it: harmless, the next start finds it
    // again; the clerk hears of it only after a session that changed something
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_DELETE_NOENT && !db.empty() && changed)
        noteUnwritten(db, rc, errno, true);
    return rc;
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + realOffset());
    std::memset(real, 0, size_t(g_real->szOsFile));
    const int rc = g_real->xOpen(g_real, name, real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (real->pMethods) real->pMethods->xClose(real);
        f->pMethods = nullptr;
        return rc;
    }
    File* file = new (f) File{{}, real, Kind::Other, false, Stamp(), std::string(), nullptr, {}};
    const std::lock_guard lock(g_mutex);
    if (name && (flags & SQLITE_OPEN_MAIN_DB) && !(flags & SQLITE_OPEN_READONLY)) {
        file->kind = Kind::MainDb;
        file->db = name;
        stampOf(file->db, &file->opened);
        if (!anyOf(openDbs(), file->db)) states()[file->db].known = file->opened;
        openDbs().emplace(file->db, file);
    } else if (flags & SQLITE_OPEN_WAL) {
        if (const std::string db = dbOfWal(name); !db.empty()) {
            file->kind = Kind::Wal;
            file->db = db;
            openWals().emplace(db, file);
        }
    }
    f->pMethods = &kMethods;
    return SQLITE_OK;
}

// The layer's file under SQLite's, or SQLite's own when it was not opened through the layer.
sqlite3_file* lowest(sqlite3_file* f) { return f->pMethods == &kMethods ? below(f) : f; }

// ---- which file a WAL belongs to ----------------------------------------------------------------

enum class Verdict {
    Unknown,  // no record of this WAL, and its header pages prove nothing
    Belongs,  // the WAL holds nothing SQLite would replay, or cannot be read
    Tied,     // a record of this WAL says it was begun over this very file
    Foreign,  // the file holds pages the WAL's file did not: the WAL is of another copy
};

// The verdict for the WAL `wal` left beside the database `dbFile`, as SQLite opened it (read
// through it, so that no descriptor of this process on it is ever closed).
Verdict verdict(sqlite3_file* dbFile, const WalScan& wal) {
    if (dbFile->pMethods != &kMethods) return Verdict::Unknown;
    const std::string db = self(dbFile)->db;
    sqlite3_file* file = lowest(dbFile);
    // nothing SQLite would replay; or files that cannot be read, which SQLite's check then tells
    // with the WAL left where it is
    if (!wal.valid || wal.unreadable || wal.committedPages == 0) return Verdict::Belongs;
    uchar header[100];
    const bool headerRead = readAt(file, header, sizeof header, 0);
    // whatever a record says: no checkpoint would write such a WAL into the file
    if (headerRead && !sizesAgree(header, wal)) return Verdict::Foreign;
    const std::vector<Record> records = recordsOf(db, wal);
    std::vector<quint64> pages;
    quint64 head = 0;
    if (!records.empty() && (!fingerprintsOf(file, wal.pageSize, &pages) || !headOf(file, &head)))
        return Verdict::Belongs;
    if (!records.empty())
        return std::any_of(records.begin(), records.end(),
                           [&](const Record& r) { return continues(pages, head, r, wal); })
                   ? Verdict::Tied
                   : Verdict::Foreign;
    // no record (a WAL another program began, or its records lost): what the header pages tell.
    // SQLite writes page 1 into the WAL with the change counter (bytes 24-27) it read plus one, a
    // connection that keeps the page repeats its own, and a checkpoint copies such a page into
    // the file. So the first committed header page carries the file's counter or one more, or
    // the file carries the counter of one of them.
    if (!headerRead) return Verdict::Belongs;  // the check tells
    if (!isDatabaseHeader(header))
        return Verdict::Foreign;  // committed pages of a database beside a file that is none
    const std::vector<quint32>& counters = wal.committedCounters;
    if (counters.empty()) return Verdict::Unknown;
    const quint32 counter = qFromBigEndian<quint32>(header + 24);
    return counters.front() == counter + 1 ||
                   std::find(counters.begin(), counters.end(), counter) != counters.end()
               ? Verdict::Unknown
               : Verdict::Foreign;
}

// ---- what to do about it ------------------------------------------------------------------------

// Renames `from` to `to` unless `to` exists; where the file system cannot tell in the same step,
// it is looked for first.
bool renameIfFree(const QString& from, const QString& to) {
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // a file system or kernel that cannot say in the same step
    if (errno != EINVAL && errno != ENOSYS && errno != EPERM) return false;
    if (QFileInfo::exists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(a.constData(), b.constData()) == 0;
}

// Moves the -wal and -shm files of `file` aside, under names that say what they hold; returns
// the WAL's new path, empty when it could not be moved (`error` then says why).
QString setAside(const QString& file, QString* error) {
    const QString when = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    for (int n = 1;; ++n) {
        const QString tag =
            ".sessione-interrotta-" + when + (n > 1 ? "-" + QString::number(n) : QString());
        if (QFileInfo::exists(file + "-shm" + tag)) continue;
        const QString wal = file + "-wal" + tag;
        if (!renameIfFree(file + "-wal", wal)) {
            if (errno == EEXIST) continue;
            *error = reason::errnoText(errno);
            return {};
        }
        // without the WAL it indexes, the -shm file means nothing; kept with it all the same
        if (QFileInfo::exists(file + "-shm")) renameIfFree(file + "-shm", file + "-shm" + tag);
        return wal;
    }
}

// Whether another process holds a lock on the `length` bytes at `start` of the file at `path`,
// looked at `attempts` times a moment apart until one finds it. Asked only of a file no connection
// of this process has open: closing the descriptor drops this process's locks on the file.
bool lockedByAnother(const QString& path, off_t start, off_t length, int attempts = 1) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool taken = false;
    for (int attempt = 0; attempt < attempts && !taken; ++attempt) {
        if (attempt > 0) ::usleep(20000);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = start;
        lock.l_len = length;
        taken = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    }
    ::close(fd);
    return taken;
}

// Whether another process works with the WAL of `file`: SQLite's connections hold a shared lock
// on a byte of the -shm file (the one that tells whether another connection lives) while they
// live.
bool inUseElsewhere(const QString& file) { return lockedByAnother(file + "-shm", 128, 1); }

// Whether another process holds a lock on the database `file` itself (SQLite's pending, reserved
// and shared bytes), as each connection in WAL mode does while it lives; a connection opening or
// closing meanwhile has it looked at again.
bool lockedElsewhere(const QString& file) { return lockedByAnother(file, 0x40000000, 512, 5); }

// The notice of an open of the database `named` refused beside another program at work with a
// WAL that is not the file's.
QString besideAnotherNotice(const QString& named) {
    return Database::noticeSubject(named) +
           QObject::tr(
               " è aperto da un altro programma (o da un'altra copia di questo), che lavora con il "
               "file %1-wal accanto a esso; ma quel file -wal non è di questa copia del database "
               "(per esempio, al suo posto è stato rimesso un backup). Finché l'altro programma lo "
               "tiene aperto, il file -wal non si può mettere da parte, e il programma non scrive "
               "nulla nel database. Chiudere l'altro programma e riavviare questo. Chiudendosi, "
               "l'altro programma può scrivere in questa copia le modifiche di quel file -wal e "
               "rovinarla: al prossimo avvio il programma la controlla e, se è rovinata, lo dice; "
               "allora la copia va rimessa di nuovo al suo posto.")
               .arg(QFileInfo(named).fileName());
}

// The WAL of another copy of `file` was set aside as `aside`: the file is no damaged one.
// `whileOpen`: the copy was put in place while the program worked on the file.
QString setAsideNotice(const QString& file, const QString& aside, bool whileOpen) {
    return Database::noticeSubject(file) +
           (whileOpen
                ? QObject::tr(
                      " non è il file su cui il programma lavorava: mentre il programma era "
                      "aperto, al suo posto è stata messa un'altra copia (per esempio un "
                      "backup).")
                : QObject::tr(" non è il file su cui il programma lavorava quando si è chiuso in "
                              "modo non regolare: al suo posto è stata messa un'altra copia (per "
                              "esempio un backup).")) +
           QObject::tr(
               " Il programma lavora su questa copia così com'è. Le modifiche rimaste dell'altra "
               "copia non sono state applicate a questa e non sono state cancellate: sono "
               "conservate nel file %1.")
               .arg(aside);
}

}  // namespace

void install() {
    static const bool installed = [] {
        g_real = sqlite3_vfs_find(nullptr);
        if (!g_real) return false;
        g_vfs = *g_real;
        g_vfs.zName = "gestione-ordini";
        g_vfs.szOsFile = realOffset() + g_real->szOsFile;
        g_vfs.xOpen = &xOpen;
        g_vfs.xDelete = &xDelete;
        g_vfs.pNext = nullptr;
        return sqlite3_vfs_register(&g_vfs, 1) == SQLITE_OK;
    }();
    Q_UNUSED(installed);
}

// A connection of its own takes the file for itself, so that no other instance is at work on it
// meanwhile (one that is leaves its WAL alone), and keeps the WAL's index in its own memory, the
// -shm file untouched; it closes without writing anything. Which file the WAL belongs to is
// decided before anything is read through it but the header page: the records tell whether the
// WAL was begun over this very file; where none is left, SQLite's integrity check of the two
// together. A pair that fails at any read (the header page, the schema, the check itself) has its
// WAL set aside, and the file alone is checked: only a file that fails alone is damaged.
Check checkLeftWal(const QString& file, const QString& named, const Waiting& waiting) {
    Check found;
    const std::string at = QFile::encodeName(file).toStdString();
    // another program at work with the WAL, by its locks on the -shm file: its WAL is at work,
    // not left. One that holds no lock on the file at this path works on another file, since
    // put in its place (a copy moved there), and a WAL whose open was refused stays refused:
    // nothing is written or set aside
    if (inUseElsewhere(file)) {
        if (!lockedElsewhere(file) || refusedWal(at, scanWalAt(at + "-wal", true))) {
            noteRefusal(at);
            found.failure = besideAnotherNotice(named);
        } else {
            found.inUse = true;
        }
        return found;
    }
    sqlite3* handle = openUnwritten(file);
    const auto closing = qScopeGuard([&] { sqlite3_close(handle); });
    sqlite3_file* db = nullptr;
    sqlite3_file* walFile = nullptr;
    if (!handle) return found;  // the open that follows says why
    // busy at once when another instance has the file open: its WAL is at work, not left. The
    // header page alone is read, from the WAL where it holds one; the lock and the WAL stay
    // with the connection when that page is no database's.
    Found first;
    if (sqlite3_exec(handle, "PRAGMA locking_mode = EXCLUSIVE; PRAGMA schema_version", nullptr,
                     nullptr, nullptr) != SQLITE_OK) {
        found.inUse = (sqlite3_errcode(handle) & 0xff) == SQLITE_BUSY;
        first = failureOf(handle);
        if (!first.damage) return found;  // the open that follows says why
    }
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &db) != SQLITE_OK ||
        sqlite3_file_control(handle, "main", SQLITE_FCNTL_JOURNAL_POINTER, &walFile) != SQLITE_OK ||
        !db || !db->pMethods || !walFile || !walFile->pMethods)
        return found;  // the open that follows says why
    const WalScan wal = scanWal(lowest(walFile));
    // a WAL whose open was refused beside the program that worked with it is not the file's
    const Verdict judged = refusedWal(at, wal) ? Verdict::Foreign : verdict(db, wal);
    // where nothing ties the WAL to the file, the two are checked in full: a WAL replayed over
    // another copy leaves indexes that disagree with their tables, which the quick check misses
    const bool full = judged == Verdict::Unknown;
    const auto step = [&](int done) {
        if (full && waiting) waiting(done, 2);
    };
    step(0);
    const Found pair = judged == Verdict::Foreign ? Found()
                       : first.damage             ? first
                                                  : damageFound(handle, full, [&] { step(0); });
    // only what the check found sets the WAL aside: a check that could not be made (a disk
    // error, no memory) leaves it where it is, and a WAL that holds no commit leaves the file
    // alone to blame
    const bool aside = judged == Verdict::Foreign || (pair.damage && wal.committedPages > 0);
    // a file put in the place of the one the program worked on while it was open, as it found:
    // what the clerk is told of it
    const std::string path =
        db->pMethods == &kMethods ? self(db)->db : QFile::encodeName(file).toStdString();
    const bool whileOpen = aside && wal.valid && markedReplaced(wal.salt1, wal.salt2, path);
    {
        const std::lock_guard lock(g_mutex);
        if (judged == Verdict::Tied && !aside)
            tiedAtCheck()[path] = {wal.salt1, wal.salt2};
        else
            tiedAtCheck().erase(path);
    }
    QString damage = pair.reason;
    QString why;
    const QString asideFile = aside ? setAside(file, &why) : QString();
    if (!asideFile.isEmpty()) {
        forgetKept(keptOf(wal, path));  // what is kept of it goes with it
        // the copy in place, alone now: the same check tells whether it is whole
        sqlite3_close(handle);
        handle = openUnwritten(file);
        step(1);
        damage.clear();
        if (handle) {
            sqlite3_busy_timeout(handle, 5000);
            damage = damageFound(handle, full, [&] { step(1); }).reason;
        }
    }
    step(2);
    if (!aside && !pair.answered && !damage.isEmpty()) {
        found.failure =
            Database::noticeSubject(named) +
            QObject::tr(
                ": accanto a esso è rimasto, da una chiusura non regolare, il file %1-wal con le "
                "ultime modifiche, e il controllo dei due file non si è potuto fare (%2). Il "
                "programma non apre il file e lascia quelle modifiche dove sono: controllare il "
                "disco e riavviare il programma.")
                .arg(QFileInfo(file).fileName(), damage);
    } else if (aside && asideFile.isEmpty()) {
        found.failure =
            Database::noticeSubject(named) +
            QObject::tr(
                ": accanto a esso è rimasto, da una chiusura non regolare, il file %1-wal con le "
                "modifiche di un'altra copia del database, e non si può spostare (%2). Il "
                "programma non apre il file, per non applicargli modifiche che non sono sue: "
                "rendere scrivibile la cartella %3 e riavviare il programma.")
                .arg(QFileInfo(file).fileName(), why, QFileInfo(file).absolutePath());
    } else if (!damage.isEmpty()) {
        found.failure = Database::damageNotice(named, damage);
        if (aside)
            found.failure +=
                (whileOpen
                     ? QObject::tr(" Le modifiche della sessione durante la quale il file è stato "
                                   "sostituito non sono state applicate al file:")
                     : QObject::tr(" Le modifiche dell'ultima sessione, interrotta da una chiusura "
                                   "non regolare, non sono state applicate al file:")) +
                QObject::tr(" sono conservate nel file %1.").arg(asideFile);
    } else if (aside) {
        found.told = setAsideNotice(named, asideFile, whileOpen);
    }
    return found;
}

Check checkRefusedCopy(const QString& file, const QString& named, const Waiting& waiting) {
    Check found;
    const std::string at = QFile::encodeName(file).toStdString();
    if (!refused(at) || refusedWal(at, scanWalAt(at + "-wal", true))) return found;
    // the check's connection makes the WAL and -shm files where there were none: they go with it,
    // so that the next start finds no WAL left
    const bool hadWal = QFileInfo::exists(file + "-wal");
    const bool hadShm = QFileInfo::exists(file + "-shm");
    const auto tidy = qScopeGuard([&] {
        if (hadWal || QFileInfo(file + "-wal").size() != 0 || inUseElsewhere(file)) return;
        QFile::remove(file + "-wal");
        if (!hadShm) QFile::remove(file + "-shm");
    });
    sqlite3* handle = openUnwritten(file);
    if (!handle) return found;  // the open that follows says why
    sqlite3_busy_timeout(handle, 5000);
    if (waiting) waiting(0, 1);
    const Found checked = damageFound(handle, true, [&] {
        if (waiting) waiting(0, 1);
    });
    if (waiting) waiting(1, 1);
    sqlite3_close(handle);
    if (checked.answered && !checked.damage) {
        forgetRefusal(at);
        return found;
    }
    found.failure =
        Database::noticeSubject(named) +
        (checked.damage
             ? QObject::tr(
                   " è rovinato (%1). All'ultimo avvio era aperto da un altro programma, con un "
                   "file -wal che non era di questa copia del database (per esempio, al suo posto "
                   "era stato rimesso un backup), e quel programma, lavorando o chiudendosi, vi ha "
                   "scritto le modifiche di quel file. Il programma non apre il file: con l'altro "
                   "programma chiuso, rimettere di nuovo la copia al suo posto e riavviare il "
                   "programma.")
             : QObject::tr(
                   ": all'ultimo avvio era aperto da un altro programma, con un file -wal che non "
                   "era di questa copia del database, e il controllo della copia non si è potuto "
                   "fare (%1). Il programma non apre il file: controllare il disco e riavviare il "
                   "programma."))
            .arg(checked.reason);
    return found;
}

Check setAsideOrphan(const QString& file, const QString& named) {
    Check found;
    const QString wal = QFileInfo(file).fileName() + "-wal";
    QString why;
    const QString aside = inUseElsewhere(file) ? QString() : setAside(file, &why);
    if (aside.isEmpty())
        found.failure =
            named + ": " +
            (why.isEmpty() ? QObject::tr("il file non esiste, e il file %1 rimasto accanto a esso "
                                         "è in uso da un altro programma")
                                 .arg(wal)
                           : QObject::tr("il file non esiste, e il file %1 rimasto accanto a esso "
                                         "non si può spostare (%2)")
                                 .arg(wal, why));
    else
        found.told = Database::noticeSubject(named) +
                     QObject::tr(
                         " non c'era, e il programma ne ha fatto uno nuovo. Accanto al suo posto "
                         "era rimasto, da una chiusura non regolare, il file delle ultime "
                         "modifiche del database che c'era prima: non è stato cancellato, è "
                         "conservato nel file %1.")
                         .arg(aside);
    return found;
}

bool beginsAsADatabase(sqlite3_file* file) {
    uchar header[16];
    return readAt(file, header, sizeof header, 0) && isDatabaseHeader(header);
}

bool stillTheFile(const QString& file, bool atOpenBesideAnother, const Waiting& waiting) {
    const std::lock_guard lock(g_mutex);  // the file stays open meanwhile
    File* f = anyOf(openDbs(), QFile::encodeName(file).toStdString());
    return !f || stillTheFile(f, atOpenBesideAnother ? Moment::Opening : Moment::Turn, waiting) !=
                     Still::Replaced;
}

void leaveFileAsItIs(sqlite3* handle) {
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_wal_autocheckpoint(handle, 0);
}

bool replaced(const QString& file) {
    const std::lock_guard lock(g_mutex);
    const auto it = states().find(QFile::encodeName(file).toStdString());
    return it != states().end() && it->second.replaced;
}

QString replacedNotice(const QString& file, const QString& named) {
    {
        const std::lock_guard lock(g_mutex);
        const auto it = states().find(QFile::encodeName(file).toStdString());
        if (it != states().end() && it->second.replacedAtOpen) return besideAnotherNotice(named);
    }
    return Database::noticeSubject(named) +
           QObject::tr(
               " è stato sostituito da un altro file mentre il programma era aperto: il "
               "programma non vi scrive più nulla, e le modifiche fatte finora restano nel file "
               "%1-wal accanto a esso. Chiudere il programma e riaprirlo: se il file ora è "
               "un'altra copia del database, il programma lavora su di essa e mette da parte "
               "quelle modifiche, senza cancellarle.")
               .arg(QFileInfo(named).fileName());
}

QStringList takeUnwrittenAtClose() {
    const std::lock_guard lock(g_mutex);
    QStringList notices;
    for (const auto& [db, left] : std::exchange(unwritten(), {})) {
        const QString file = QFile::decodeName(db.c_str());
        const QString name = QFileInfo(file).fileName();
        notices << Database::noticeSubject(file) +
                       (left.written
                            ? QObject::tr(
                                  ": alla chiusura del programma tutte le modifiche sono state "
                                  "scritte nel file, e nulla è perso; ma i file %2-wal e %2-shm "
                                  "accanto a esso non si sono potuti cancellare (%1). Sono "
                                  "innocui: si possono lasciare dove sono, e il programma se ne "
                                  "occupa al prossimo avvio.")
                            : QObject::tr(
                                  ": alla chiusura del programma le ultime modifiche non si sono "
                                  "potute scrivere nel file (%1). Non sono perse: restano nel "
                                  "file %2-wal accanto a esso, e il programma le riprende al "
                                  "prossimo avvio."))
                           .arg(left.reason, name);
    }
    return notices;
}

QString recordFile(const QString& file) { return file + QLatin1String(kRecordSuffix); }

}  // namespace platform::walorigin
