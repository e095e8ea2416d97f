#include "platform/walorigin.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <string>

namespace platform::walorigin {
namespace {

// The record: the WAL's salts and the file as SQLite left it. "writing" while SQLite writes the
// file (a checkpoint): what the file then holds cannot be told from the record.
struct Stamp {
    qint64 size = 0;
    qint64 ino = 0;
    qint64 ctimeNs = 0;  // set by the system at every change of the file: no copy can set it
};

struct Record {
    bool done = false;
    quint32 salt1 = 0;
    quint32 salt2 = 0;
    Stamp file;
};

bool stampOf(const std::string& file, Stamp* s) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return false;
    s->size = st.st_size;
    s->ino = qint64(st.st_ino);
    s->ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return true;
}

constexpr char kRecordSuffix[] = "-walinfo";
std::string recordPath(const std::string& db) { return db + kRecordSuffix; }

// Replaces the record at once; `durable` when a power cut must not leave the earlier one.
void writeRecord(const std::string& db, const QByteArray& text, bool durable) {
    const std::string path = recordPath(db);
    const std::string temp = path + ".tmp";
    // a file of its own: opening and closing it leaves SQLite's locks on the database alone
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    if (ok && durable) ok = ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return;
    }
    if (durable) {
        const std::string folder =
            QFile::encodeName(QFileInfo(QString::fromStdString(path)).absolutePath()).toStdString();
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
}

void recordWriting(const std::string& db) { writeRecord(db, "1 writing\n", true); }

void recordDone(const std::string& db, quint32 salt1, quint32 salt2) {
    Stamp s;
    if (!stampOf(db, &s)) return;
    const QByteArray line = "1 done " + QByteArray::number(salt1) + ' ' +
                            QByteArray::number(salt2) + ' ' + QByteArray::number(s.size) + ' ' +
                            QByteArray::number(s.ino) + ' ' + QByteArray::number(s.ctimeNs) + '\n';
    writeRecord(db, line, false);
}

std::optional<Record> readRecord(const std::string& db) {
    QFile f(QString::fromStdString(recordPath(db)));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QList<QByteArray> words = f.read(200).simplified().split(' ');
    if (words.size() < 2 || words.at(0) != "1") return std::nullopt;
    Record r;
    if (words.at(1) == "writing") return r;
    if (words.at(1) != "done" || words.size() != 7) return std::nullopt;
    bool ok[5] = {};
    r.done = true;
    r.salt1 = words.at(2).toUInt(&ok[0]);
    r.salt2 = words.at(3).toUInt(&ok[1]);
    r.file.size = words.at(4).toLongLong(&ok[2]);
    r.file.ino = words.at(5).toLongLong(&ok[3]);
    r.file.ctimeNs = words.at(6).toLongLong(&ok[4]);
    for (bool b : ok)
        if (!b) return std::nullopt;
    return r;
}

// ---- the file layer ------------------------------------------------------------------------

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
std::mutex g_mutex;

enum class Kind { Other, MainDb, Wal };

// SQLite's file, then the one of the layer below, in the memory SQLite gives for both.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    Kind kind;
    bool written;    // a database written since its last sync
    std::string db;  // the database's path, for a database and for its WAL
};

int realOffset() { return int((sizeof(File) + 7) & ~size_t(7)); }

// The WALs open in this process, by database: a checkpoint reads the WAL it writes from.
std::multimap<std::string, File*>& openWals() {
    static std::multimap<std::string, File*> wals;
    return wals;
}

bool saltsOf(const uchar* header, quint32* salt1, quint32* salt2) {
    if ((qFromBigEndian<quint32>(header) & ~1u) != 0x377f0682u) return false;
    *salt1 = qFromBigEndian<quint32>(header + 16);
    *salt2 = qFromBigEndian<quint32>(header + 20);
    return true;
}

// The salts of the database's WAL as it is now; false when no WAL of it is open here.
bool currentSalts(const std::string& db, quint32* salt1, quint32* salt2) {
    const auto range = openWals().equal_range(db);
    for (auto it = range.first; it != range.second; ++it) {
        uchar header[32];
        sqlite3_file* real = it->second->real;
        if (real->pMethods->xRead(real, header, sizeof header, 0) == SQLITE_OK &&
            saltsOf(header, salt1, salt2))
            return true;
    }
    return false;
}

File* self(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* below(sqlite3_file* f) { return self(f)->real; }

// Before the first write of a sync's worth into a database in WAL mode: from now on, until the
// sync, the file is between two states.
void beforeDatabaseWrite(File* f) {
    if (f->kind != Kind::MainDb || f->written) return;
    f->written = true;
    const std::lock_guard lock(g_mutex);
    if (openWals().count(f->db) > 0) recordWriting(f->db);
}

void afterDatabaseSync(File* f) {
    if (f->kind != Kind::MainDb || !f->written) return;
    f->written = false;
    const std::lock_guard lock(g_mutex);
    quint32 salt1 = 0;
    quint32 salt2 = 0;
    if (currentSalts(f->db, &salt1, &salt2)) recordDone(f->db, salt1, salt2);
}

int xClose(sqlite3_file* f) {
    File* file = self(f);
    if (file->kind == Kind::MainDb && file->written) afterDatabaseSync(file);
    if (file->kind == Kind::Wal) {
        const std::lock_guard lock(g_mutex);
        const auto range = openWals().equal_range(file->db);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == file) {
                openWals().erase(it);
                break;
            }
    }
    const int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
    file->db.~basic_string();
    return rc;
}

int xRead(sqlite3_file* f, void* buf, int amt, sqlite3_int64 at) {
    return below(f)->pMethods->xRead(below(f), buf, amt, at);
}

int xWrite(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 at) {
    File* file = self(f);
    beforeDatabaseWrite(file);
    const int rc = file->real->pMethods->xWrite(file->real, buf, amt, at);
    // a WAL begun anew (its header written): the file is now all the WAL's frames start from
    quint32 salt1 = 0;
    quint32 salt2 = 0;
    if (rc == SQLITE_OK && file->kind == Kind::Wal && at == 0 && amt >= 32 &&
        saltsOf(static_cast<const uchar*>(buf), &salt1, &salt2)) {
        const std::lock_guard lock(g_mutex);
        recordDone(file->db, salt1, salt2);
    }
    return rc;
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    beforeDatabaseWrite(self(f));
    return below(f)->pMethods->xTruncate(below(f), size);
}

int xSync(sqlite3_file* f, int flags) {
    const int rc = below(f)->pMethods->xSync(below(f), flags);
    if (rc == SQLITE_OK) afterDatabaseSync(self(f));
    return rc;
}

int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return below(f)->pMethods->xFileSize(below(f), size);
}
int xLock(sqlite3_file* f, int level) { return below(f)->pMethods->xLock(below(f), level); }
int xUnlock(sqlite3_file* f, int level) { return below(f)->pMethods->xUnlock(below(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return below(f)->pMethods->xCheckReservedLock(below(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return below(f)->pMethods->xFileControl(below(f), op, arg);
}
int xSectorSize(sqlite3_file* f) { return below(f)->pMethods->xSectorSize(below(f)); }
int xDeviceCharacteristics(sqlite3_file* f) {
    return below(f)->pMethods->xDeviceCharacteristics(below(f));
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    const sqlite3_io_methods* m = below(f)->pMethods;
    return m->iVersion >= 2 && m->xShmMap ? m->xShmMap(below(f), region, size, extend, out)
                                          : SQLITE_IOERR_SHMMAP;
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

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + realOffset());
    std::memset(real, 0, size_t(g_real->szOsFile));
    const int rc = g_real->xOpen(g_real, name, real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (real->pMethods) real->pMethods->xClose(real);
        f->pMethods = nullptr;
        return rc;
    }
    File* file = self(f);
    file->real = real;
    file->written = false;
    file->kind = Kind::Other;
    new (&file->db) std::string;
    if (name && (flags & SQLITE_OPEN_MAIN_DB) && !(flags & SQLITE_OPEN_READONLY)) {
        file->kind = Kind::MainDb;
        file->db = name;
    } else if (name && (flags & SQLITE_OPEN_WAL)) {
        std::string db = name;
        if (db.size() > 4 && db.compare(db.size() - 4, 4, "-wal") == 0) {
            db.resize(db.size() - 4);
            file->kind = Kind::Wal;
            file->db = db;
            const std::lock_guard lock(g_mutex);
            openWals().emplace(db, file);
        }
    }
    f->pMethods = &kMethods;
    return SQLITE_OK;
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
        g_vfs.pNext = nullptr;
        return sqlite3_vfs_register(&g_vfs, 1) == SQLITE_OK;
    }();
    Q_UNUSED(installed);
}

Verdict verdict(const QString& file, quint32 salt1, quint32 salt2) {
    const std::string db = QFile::encodeName(file).toStdString();
    const std::optional<Record> r = readRecord(db);
    if (!r || !r->done || r->salt1 != salt1 || r->salt2 != salt2) return Verdict::Unknown;
    Stamp now;
    if (!stampOf(db, &now)) return Verdict::Unknown;
    // a power cut may lose the time of SQLite's last change, never make it later: a later one is
    // a change made by something else
    if (now.ino != r->file.ino || now.size != r->file.size || now.ctimeNs > r->file.ctimeNs)
        return Verdict::Foreign;
    return Verdict::Belongs;
}

QString recordFile(const QString& file) { return file + QLatin1String(kRecordSuffix); }

}  // namespace platform::walorigin
