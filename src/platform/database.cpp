#include "platform/database.h"

#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <cerrno>
#include <string>
#include <utility>

#include "platform/walorigin.h"

namespace platform {
namespace {
// SQLite's primary result codes in Italian; an extended code reads as its primary one.
struct Reason {
    int code;
    const char* text;
};
constexpr Reason kReasons[] = {
    // a failure without SQLite's code: the driver's own (a connection that is not open)
    {SQLITE_OK, "errore del collegamento al database"},
    {SQLITE_ERROR, "errore nell'istruzione SQL"},
    {SQLITE_INTERNAL, "errore interno del motore del database"},
    {SQLITE_PERM, "accesso al file negato"},
    {SQLITE_ABORT, "operazione interrotta"},
    {SQLITE_BUSY, "il database è bloccato da un altro programma"},
    {SQLITE_LOCKED, "una tabella del database è bloccata"},
    {SQLITE_NOMEM, "memoria insufficiente"},
    {SQLITE_READONLY, "tentativo di scrivere in un database in sola lettura"},
    {SQLITE_INTERRUPT, "operazione annullata"},
    {SQLITE_IOERR, "errore di lettura o scrittura sul disco"},
    {SQLITE_CORRUPT, "la struttura del file del database è rovinata"},
    {SQLITE_NOTFOUND, "operazione sconosciuta"},
    {SQLITE_FULL, "il database o il disco è pieno"},
    {SQLITE_CANTOPEN, "impossibile aprire il file del database"},
    {SQLITE_PROTOCOL, "errore nel blocco del database"},
    {SQLITE_SCHEMA, "la struttura del database è cambiata"},
    {SQLITE_TOOBIG, "testo o dato troppo grande"},
    {SQLITE_CONSTRAINT, "vincolo dei dati non rispettato"},
    {SQLITE_MISMATCH, "tipo di dato non corrispondente"},
    {SQLITE_MISUSE, "uso errato del motore del database"},
    {SQLITE_NOLFS, "file troppo grande per il sistema"},
    {SQLITE_AUTH, "autorizzazione negata"},
    {SQLITE_RANGE, "numero di parametro fuori intervallo"},
    {SQLITE_NOTADB, "il file non è un database"},
};

// Codes that say the file itself cannot be trusted: what was read may stop short.
bool isTrouble(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_IOERR;
}

int codeOf(const QSqlError& e) {
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return ok ? code : 0;
}

// SQLite's own text of an error; Qt's when SQLite gave none.
QString englishOf(const QSqlError& e) {
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

Database::TroubleListener& troubleListener() {
    static Database::TroubleListener listener;
    return listener;
}

Database::SetAsideListener& setAsideListener() {
    static Database::SetAsideListener listener;
    return listener;
}

Database::WaitListener& waitListener() {
    static Database::WaitListener listener;
    return listener;
}

// The typed text of a contiene() call, lowered once per statement (SQLite keeps it with the
// statement while the argument stays the same).
struct FoldedPart {
    std::string lowered;  // ASCII letters lowered; empty unless `ascii`
    QString text;         // the whole text, for the rare non-ASCII search
    bool ascii = true;
};

unsigned char lowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Case-blind search of `part` in `text` (UTF-8). An ASCII part is searched byte by byte in one pass
// over the text: no byte of a multi-byte letter can equal an ASCII one.
bool containsFolded(const unsigned char* text, int tn, const FoldedPart& part) {
    if (!part.ascii)
        return QString::fromUtf8(reinterpret_cast<const char*>(text), tn)
            .contains(part.text, Qt::CaseInsensitive);
    const int pn = int(part.lowered.size());
    if (pn == 0) return true;
    const unsigned char first = static_cast<unsigned char>(part.lowered[0]);
    for (int i = 0; i + pn <= tn; ++i) {
        if (lowerAscii(text[i]) != first) continue;
        int j = 1;
        while (j < pn && lowerAscii(text[i + j]) == static_cast<unsigned char>(part.lowered[j]))
            ++j;
        if (j == pn) return true;
    }
    return false;
}

void contieneFunction(sqlite3_context* c, int, sqlite3_value** v) {
    if (sqlite3_value_type(v[0]) == SQLITE_NULL || sqlite3_value_type(v[1]) == SQLITE_NULL) {
        sqlite3_result_null(c);
        return;
    }
    auto* part = static_cast<FoldedPart*>(sqlite3_get_auxdata(c, 1));
    if (!part) {
        const auto* p = sqlite3_value_text(v[1]);
        const int pn = sqlite3_value_bytes(v[1]);
        auto* made = new FoldedPart;
        for (int i = 0; i < pn && made->ascii; ++i) made->ascii = p[i] < 0x80;
        if (made->ascii)
            for (int i = 0; i < pn; ++i) made->lowered.push_back(char(lowerAscii(p[i])));
        else
            made->text = QString::fromUtf8(reinterpret_cast<const char*>(p), pn);
        sqlite3_set_auxdata(c, 1, made, [](void* d) { delete static_cast<FoldedPart*>(d); });
        part = static_cast<FoldedPart*>(sqlite3_get_auxdata(c, 1));
        if (!part) {  // SQLite could not keep it: it has already been freed
            sqlite3_result_error_nomem(c);
            return;
        }
    }
    const unsigned char* text = sqlite3_value_text(v[0]);
    const int tn = sqlite3_value_bytes(v[0]);
    sqlite3_result_int(c, containsFolded(text, tn, *part) ? 1 : 0);
}

// The SQLite handle under a Qt connection; null when it is not open.
sqlite3* sqliteHandle(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// SQLite's own checkpoint once a commit leaves the WAL at 1000 pages or more, made after the file
// is found to be the one the WAL was begun over: here, after the commit and outside any write, is
// where the check that may take can run, with its notice.
int checkpointWhenFull(void*, sqlite3* handle, const char* name, int pages) {
    const char* file = sqlite3_db_filename(handle, name);
    if (pages >= 1000 && file &&
        walorigin::stillTheFile(QFile::decodeName(file), false, waitListener()))
        sqlite3_wal_checkpoint_v2(handle, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

// Makes contiene() known to the connection's SQLite handle, and sets what every connection of the
// program reads and writes with: under WAL, a commit that waits for the disk at checkpoints only
// (the file stays whole after a crash; a power cut can lose the last commit, never corrupt), and
// the file read into SQLite's page cache, never mapped in memory, whatever the library's default:
// where a file shrinks under the program (a backup or any other file copied over it), a mapped page
// past its new end kills the program when touched, while a read there only comes back short and
// SQLite reports the file damaged. The program's own connection keeps up to 16 MiB of pages, which
// holds the article and EAN index pages that an import's lookups walk, rather than read them from
// the system again and again; a grid's connection lists faster with SQLite's default cache.
bool registerFunctions(const QSqlDatabase& db, bool grid) {
    sqlite3* handle = sqliteHandle(db);
    if (!handle) return false;
    sqlite3_exec(handle,
                 grid ? "PRAGMA mmap_size = 0; PRAGMA synchronous = NORMAL"
                      : "PRAGMA mmap_size = 0; PRAGMA synchronous = NORMAL; "
                        "PRAGMA cache_size = -16384",
                 nullptr, nullptr, nullptr);
    if (!grid) sqlite3_wal_hook(handle, &checkpointWhenFull, nullptr);
    return sqlite3_create_function_v2(handle, "contiene", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                      nullptr, &contieneFunction, nullptr, nullptr,
                                      nullptr) == SQLITE_OK;
}

QString connectionName(const QString& file) { return "db:" + QFileInfo(file).absoluteFilePath(); }
QString gridConnectionName(const QString& name) { return name + "#grid"; }

QString sqliteFileName(const QSqlDatabase& db);

void removeConnection(const QString& name) {
    if (!QSqlDatabase::contains(name)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        // a last turn to the file: the check its close's checkpoint may need is made now
        if (db.isOpen()) walorigin::stillTheFile(sqliteFileName(db), false, waitListener());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QString connectOptions(bool readOnly) {
    return readOnly ? "QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY"
                    : "QSQLITE_BUSY_TIMEOUT=5000";
}

void bindAll(QSqlQuery& q, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, params.at(i));
}

QString tableOf(const QString& sql) {
    // best effort: the word after FROM, INTO, UPDATE or TABLE, for error texts
    static const QStringList keys{"from", "into", "update", "table"};
    const QStringList words = sql.simplified().split(' ');
    for (int i = 0; i + 1 < words.size(); ++i)
        if (keys.contains(words[i].toLower())) {
            QString t = words[i + 1];
            t.remove('[').remove(']').remove('(');
            return t;
        }
    return {};
}
// How to put the last good backup of `file` in its place. The -wal and -shm files beside it are
// left as they are: at the next start the program sees that they are of another copy and sets
// them aside, never deleted and never read over the backup.
QString restoreSteps(const QString& file) {
    return QObject::tr(
               "ripristinare l'ultima copia di backup buona: chiudere il programma e copiarla "
               "sopra %1. Gli altri file accanto a esso vanno lasciati dove sono: alla prossima "
               "apertura il programma mette da parte, senza cancellarle, le modifiche rimaste "
               "del file danneggiato.")
        .arg(file);
}

QString damageAdvice(const QString& file) {
    return QObject::tr("\"Crea Backup\" non serve: copierebbe il danno. Per %1")
        .arg(restoreSteps(file));
}

QString noticeOf(const QString& file, int code, const QString& english) {
    if ((code & 0xff) == SQLITE_IOERR)
        return Database::noticeSubject(file) +
               QObject::tr(
                   " non si può leggere dal disco (%1). Controllare il disco; se l'errore si "
                   "ripete, %2")
                   .arg(sqliteReason(code, english), restoreSteps(file));
    return Database::damageNotice(file, sqliteReason(code, english));
}

// Why a connection could not have the database within its wait: another writer held it.
QString busyReason() {
    return QObject::tr(
        "il database è bloccato da un altro programma (o da un'altra copia di questo) che vi sta "
        "scrivendo, e in 5 secondi di attesa non si è liberato: riprovare quando l'altro ha "
        "finito");
}

// Why SQLite could not open or first read `file`: the true reason among the ones a clerk can act
// on. `sysErrno` is the system's error behind a disk failure (0 when unknown); `writes` says the
// connection would write (and so needs the folder for its -wal and -shm files).
QString openReason(const QString& file, const QSqlError& e, int sysErrno, bool writes) {
    const int code = codeOf(e) & 0xff;
    const QString folder = QFileInfo(file).absolutePath();
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) return busyReason();
    if (code == SQLITE_NOTADB) return QObject::tr("il file non è un database");
    if (code == SQLITE_CORRUPT)
        return QObject::tr("il database è danneggiato (%1). %2")
            .arg(sqliteReason(code, englishOf(e)), damageAdvice(file));
    struct statvfs fs {};
    const bool noSpace =
        code == SQLITE_FULL || sysErrno == ENOSPC || sysErrno == EDQUOT || sysErrno == EFBIG ||
        (writes && ::statvfs(QFile::encodeName(folder).constData(), &fs) == 0 && fs.f_bavail == 0);
    if (noSpace)
        return QObject::tr(
                   "spazio esaurito sul disco della cartella %1 (disco pieno o limite alla "
                   "dimensione dei file): liberare spazio e riprovare")
            .arg(folder);
    if (writes && ::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        return QObject::tr(
                   "la cartella %1 è in sola lettura: il database vi deve scrivere accanto al file "
                   "i suoi file di lavoro (-wal e -shm)")
            .arg(folder);
    if (sysErrno == EACCES || sysErrno == EPERM || sysErrno == EROFS)
        return QObject::tr("accesso al file negato (permessi)");
    return sqliteReason(code, englishOf(e));
}

// Why the existing file `fi` cannot serve a connection of `mode`, as far as the file system tells
// before SQLite is asked; empty when it can. SQLite would make a missing file anew, and fail on a
// folder only at the first statement with a vague reason.
QString fileProblem(const QFileInfo& fi, Database::Mode mode) {
    if (!fi.exists()) return QObject::tr("il file non esiste");
    if (fi.isDir()) return QObject::tr("è una cartella, non un file di database");
    if (!fi.isReadable()) return QObject::tr("il file non è leggibile (permessi)");
    if (mode != Database::Mode::ReadOnly && !fi.isWritable())
        return QObject::tr("il file è in sola lettura");
    return {};
}

int systemErrno(const QSqlDatabase& db) {
    sqlite3* handle = sqliteHandle(db);
    return handle ? sqlite3_system_errno(handle) : 0;
}

// Names of the connections whose file was found damaged: they, and the grid connection opened
// beside them, leave the file as it is.
QSet<QString>& damagedConnections() {
    static QSet<QString> names;
    return names;
}

// Leaves the file of `db` as it is while the connection lives: SQLite would write the pages of
// the WAL into it when a commit fills the WAL, and when the last connection closes. A WAL of
// another file (one left beside a backup copied over the file) would then spoil the file for
// good; kept apart, it goes when the file is restored as the damage notice says.
void leaveFileAsItIs(const QSqlDatabase& db) {
    if (sqlite3* handle = sqliteHandle(db)) walorigin::leaveFileAsItIs(handle);
}

// Whether the file of the connection `db`, as it is now, begins as a database file does; read
// through SQLite's own descriptor, which keeps the process's locks on it.
bool startsAsADatabase(const QSqlDatabase& db) {
    sqlite3* handle = sqliteHandle(db);
    sqlite3_file* file = nullptr;
    if (!handle ||
        sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods)
        return true;
    return walorigin::beginsAsADatabase(file);
}

// SQLite's full path of the connection's file, as the file layer knows it.
QString sqliteFileName(const QSqlDatabase& db) {
    sqlite3* handle = sqliteHandle(db);
    const char* name = handle ? sqlite3_db_filename(handle, "main") : nullptr;
    return name ? QFile::decodeName(name) : QString();
}

}  // namespace

QString sqliteReason(int code, const QString& english) {
    const int primary = code & 0xff;
    for (const Reason& r : kReasons)
        if (r.code == primary) {
            const QString text = QString::fromUtf8(r.text);
            const QString usual = QString::fromUtf8(sqlite3_errstr(code));
            const QString plain = QString::fromUtf8(sqlite3_errstr(primary));
            const QString detail = english.trimmed();
            if (detail.isEmpty() || detail == usual || detail == plain) return text;
            return text + " (" + detail + ")";
        }
    return english.trimmed().isEmpty() ? QString::fromUtf8(sqlite3_errstr(code))
                                       : english.trimmed();
}

QString Database::noticeSubject(const QString& file) {
    return QObject::tr("Il database %1").arg(file);
}

QString Database::damageNotice(const QString& file, const QString& reason) {
    return noticeSubject(file) +
           QObject::tr(
               " è danneggiato (%1): non si può leggere per intero, e quanto se ne legge sarebbe "
               "incompleto. %2")
               .arg(reason, damageAdvice(file));
}

void Database::setTroubleListener(TroubleListener listener) {
    troubleListener() = std::move(listener);
}

void Database::setSetAsideListener(SetAsideListener listener) {
    setAsideListener() = std::move(listener);
}

Database::WaitListener Database::setWaitListener(WaitListener listener) {
    return std::exchange(waitListener(), std::move(listener));
}

QString Database::failure(int code, const QString& english, const QString& table) const {
    if (!isTrouble(code)) return errorText(table, sqliteReason(code, english));
    damagedConnections().insert(m_name);
    for (const QString& name : {m_name, gridConnectionName(m_name)})
        if (QSqlDatabase::contains(name)) leaveFileAsItIs(QSqlDatabase::database(name, false));
    const QString notice = walorigin::replaced(sqliteFileName(handle()))
                               ? walorigin::replacedNotice(sqliteFileName(handle()), m_file)
                               : noticeOf(m_file, code, english);
    if (troubleListener()) troubleListener()(m_file, notice);
    return notice;
}

QString Database::failure(const QSqlError& e, const QString& table) const {
    return failure(codeOf(e), englishOf(e), table);
}

bool Database::finished(const QSqlQuery& q, QString* error) const {
    if (!q.lastError().isValid()) return true;
    const QString text = failure(q.lastError());
    if (error) *error = text;
    return false;
}

std::optional<Database> Database::open(const QString& file, Mode mode, QString* error) {
    walorigin::install();
    const QString abs = QFileInfo(file).absoluteFilePath();
    const QString name = connectionName(abs);
    auto fail = [&](const QString& reason) -> std::optional<Database> {
        if (error) *error = abs + ": " + reason;
        if (QSqlDatabase::contains(name)) QSqlDatabase::removeDatabase(name);
        return std::nullopt;
    };
    // the open connection's file found unfit for it: told as at any later turn to it
    auto refuse = [&](const Database& d, int code) -> std::optional<Database> {
        const QString notice = d.failure(code, {});
        if (error) *error = notice;
        return std::nullopt;
    };
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase existing = QSqlDatabase::database(name, false);
        if (existing.isOpen()) {
            const bool ro = existing.connectOptions().contains("QSQLITE_OPEN_READONLY");
            if (!ro || mode == Mode::ReadOnly) {
                Database d(name, abs, ro);
                // pages already read answer from memory: a file replaced by junk or emptied
                // under the program would go unseen, and what it writes would go nowhere
                if (!startsAsADatabase(existing)) return refuse(d, SQLITE_NOTADB);
                // another file put in its place while the program works: never written into
                if (!walorigin::stillTheFile(sqliteFileName(existing), false, waitListener()))
                    return refuse(d, SQLITE_IOERR_WRITE);
                return d;
            }
            existing.close();  // reopen read-write
        }
        QSqlDatabase::removeDatabase(name);
        removeConnection(gridConnectionName(name));
    }
    damagedConnections().remove(name);
    const QFileInfo fi(abs);
    // SQLite keeps the WAL beside the file a link leads to, also one yet to be made
    const QString real = fi.exists()      ? fi.canonicalFilePath()
                         : fi.isSymLink() ? fi.symLinkTarget()
                                          : abs;
    // SQLite deletes the WAL when the last connection closes: one found here was left by an
    // unclean end (or belongs to another instance at work, which the check leaves alone)
    const bool walLeft = mode != Mode::ReadOnly && QFileInfo::exists(real + "-wal");
    // SQLite drops the WAL beside an empty file at its first read, and would then make the file a
    // new database: a store whose file was emptied would start empty without a word
    if (walLeft && fi.exists() && fi.size() == 0) {
        if (error)
            *error = damageNotice(
                abs, QObject::tr("il file è vuoto, e accanto a esso è rimasto da una chiusura non "
                                 "regolare il file %1-wal")
                         .arg(fi.fileName()));
        return std::nullopt;
    }
    // a missing file made anew beside the WAL it left (SQLite would delete the WAL), or a file
    // with the WAL an unclean end left, checked before anything is written: a file that fails is
    // never written to
    walorigin::Check found;
    if (!fi.exists() && mode == Mode::CreateIfMissing) {
        if (walLeft) found = walorigin::setAsideOrphan(real, abs);
        if (found.failure.isEmpty() && !QDir().mkpath(fi.absolutePath()))
            return fail(QObject::tr("impossibile creare la cartella"));
    } else if (const QString problem = fileProblem(fi, mode); !problem.isEmpty()) {
        return fail(problem);
    } else if (walLeft) {
        found = walorigin::checkLeftWal(real, abs, waitListener());
    }
    // a copy whose last open was refused beside another program may have had that program's WAL
    // written into it since
    if (found.failure.isEmpty() && mode != Mode::ReadOnly && fi.exists())
        found.failure = walorigin::checkRefusedCopy(real, abs, waitListener()).failure;
    if (!found.failure.isEmpty()) {
        if (error) *error = found.failure;
        return std::nullopt;
    }
    {
        const bool writes = mode != Mode::ReadOnly;
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(abs);
        db.setConnectOptions(connectOptions(!writes));
        if (!db.open()) {
            const QString reason = openReason(abs, db.lastError(), 0, writes);
            db = QSqlDatabase();
            return fail(reason);
        }
        // SQLite opens lazily: read the header and the schema now, so that a file that is not a
        // database, a damaged one or one that cannot be read fails here with its reason. WAL: a
        // reader (a grid fetching lazily, another instance) never blocks a writer; the mode stays
        // in the file, and a read-only connection leaves the file as its owner keeps it.
        QSqlQuery q(db);
        auto closeUnwritten = [&] {
            q = QSqlQuery();
            leaveFileAsItIs(db);
            db.close();
            db = QSqlDatabase();
        };
        if (!q.exec("SELECT count(*) FROM sqlite_master")) {
            const QString reason = openReason(abs, q.lastError(), systemErrno(db), writes);
            closeUnwritten();
            return fail(reason);
        }
        if (writes && !q.exec("PRAGMA journal_mode = WAL")) {
            const QString reason = openReason(abs, q.lastError(), systemErrno(db), writes);
            closeUnwritten();
            return fail(reason);
        }
        registerFunctions(db, false);
        // the first turn to the file, as it was opened; another instance at work on it may work
        // on a file since put in its place: the file is compared now, and one found replaced is
        // told as at any later turn to it
        if (!walorigin::stillTheFile(sqliteFileName(db), found.inUse, waitListener())) {
            q = QSqlQuery();
            db = QSqlDatabase();
            return refuse(Database(name, abs, false), SQLITE_IOERR_WRITE);
        }
    }
    if (!found.told.isEmpty() && setAsideListener()) setAsideListener()(abs, found.told);
    return Database(name, abs, mode == Mode::ReadOnly);
}

bool Database::isOpen(const QString& file) {
    const QString name = connectionName(QFileInfo(file).absoluteFilePath());
    if (!QSqlDatabase::contains(name)) return false;
    const QSqlDatabase existing = QSqlDatabase::database(name, false);
    return existing.isOpen() && !existing.connectOptions().contains("QSQLITE_OPEN_READONLY");
}

void Database::close(const QString& file) {
    const QString name = connectionName(file);
    removeConnection(gridConnectionName(name));
    removeConnection(name);
}

void Database::closeAll() {
    for (const QString& name : QSqlDatabase::connectionNames())
        if (name.startsWith("db:")) removeConnection(name);
}

QStringList Database::unwrittenAtClose() { return walorigin::takeUnwrittenAtClose(); }

QSqlDatabase Database::gridHandle(QString* error) const {
    const QString name = gridConnectionName(m_name);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase grid = QSqlDatabase::database(name, false);
        if (grid.isOpen()) return grid;
    } else {
        QSqlDatabase grid = QSqlDatabase::addDatabase("QSQLITE", name);
        grid.setDatabaseName(m_file);
        grid.setConnectOptions(connectOptions(m_readOnly));
    }
    // the file may have gone or changed since this connection's own was opened: it is never made
    // anew, and the reason is the true one
    const Mode mode = m_readOnly ? Mode::ReadOnly : Mode::OpenExisting;
    if (const QString problem = fileProblem(QFileInfo(m_file), mode); !problem.isEmpty()) {
        if (error) *error = errorText({}, problem);
        return QSqlDatabase::database(name, false);
    }
    QSqlDatabase grid = QSqlDatabase::database(name, true);
    if (grid.isOpen()) {
        registerFunctions(grid, true);
        if (damagedConnections().contains(m_name)) leaveFileAsItIs(grid);
    } else if (error)
        *error = errorText({}, openReason(m_file, grid.lastError(), 0, !m_readOnly));
    return grid;
}

QString Database::errorText(const QString& table, const QString& reason) const {
    return table.isEmpty() ? m_file + ": " + reason : m_file + ": " + table + ": " + reason;
}

std::optional<QSqlQuery> Database::query(const QString& sql, const QVariantList& params,
                                         QString* error) const {
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    if (ok) {
        bindAll(q, params);
        ok = q.exec();
    }
    if (!ok) {
        const QString text = failure(q.lastError(), tableOf(sql));
        if (error) *error = text;
        return std::nullopt;
    }
    return q;
}

bool Database::exec(const QString& sql, const QVariantList& params, QString* error) const {
    return query(sql, params, error).has_value();
}

std::optional<QSqlRecord> Database::first(const QString& sql, const QVariantList& params,
                                          QString* error) const {
    auto q = query(sql, params, error);
    if (q && q->next()) return q->record();
    if (q) finished(*q, error);
    return std::nullopt;
}

QVector<QSqlRecord> Database::all(const QString& sql, const QVariantList& params,
                                  QString* error) const {
    QVector<QSqlRecord> rows;
    auto q = query(sql, params, error);
    if (!q) return rows;
    while (q->next()) rows << q->record();
    // rows up to a damaged page are not the table's rows
    if (!finished(*q, error)) rows.clear();
    return rows;
}

QVariant Database::scalar(const QString& sql, const QVariantList& params, QString* error) const {
    auto r = first(sql, params, error);
    return r ? r->value(0) : QVariant();
}

QStringList Database::tables() const { return handle().tables(QSql::Tables); }

bool Database::tableExists(const QString& table) const {
    for (const QString& t : tables())
        if (t.compare(table, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QStringList Database::columns(const QString& table) const {
    QStringList out;
    const QSqlRecord r = handle().record(table);
    for (int i = 0; i < r.count(); ++i) out << r.fieldName(i);
    return out;
}

namespace {
bool run(const Database& db, const char* sql, QString* error = nullptr) {
    QSqlQuery q(db.handle());
    if (q.exec(QString::fromLatin1(sql))) return true;
    const QString text = db.failure(q.lastError());
    if (error) *error = text;
    return false;
}
}  // namespace

Statement::Statement(const Database& db, const QString& sql) : m_db(db) {
    sqlite3* handle = sqliteHandle(db.handle());
    if (!handle) {
        m_error = db.errorText({}, QObject::tr("connessione non aperta"));
        return;
    }
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_stmt, nullptr) !=
        SQLITE_OK) {
        m_error = db.failure(sqlite3_extended_errcode(handle),
                             QString::fromUtf8(sqlite3_errmsg(handle)), tableOf(sql));
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

void Statement::bind(int pos, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(m_stmt, pos, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void Statement::bind(int pos, qint64 value) { sqlite3_bind_int64(m_stmt, pos, value); }

void Statement::bind(int pos, double value) { sqlite3_bind_double(m_stmt, pos, value); }

void Statement::bindNull(int pos) { sqlite3_bind_null(m_stmt, pos); }

bool Statement::failed(QString* error) {
    sqlite3* handle = sqlite3_db_handle(m_stmt);
    m_error =
        m_db.failure(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)));
    sqlite3_reset(m_stmt);
    if (error) *error = m_error;
    return false;
}

bool Statement::exec(QString* error) {
    if (!m_stmt) {
        if (error) *error = m_error;
        return false;
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) return failed(error);
    sqlite3_reset(m_stmt);
    return true;
}

bool Statement::next() {
    if (!m_stmt) return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) return failed(nullptr);
    sqlite3_reset(m_stmt);
    return false;
}

void Statement::reset() {
    if (m_stmt) sqlite3_reset(m_stmt);
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

Statement::Kind Statement::kind(int column) const {
    switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_INTEGER:
            return Kind::Integer;
        case SQLITE_FLOAT:
            return Kind::Real;
        case SQLITE_TEXT:
            return Kind::Text;
        case SQLITE_BLOB:
            return Kind::Blob;
        default:
            return Kind::Null;
    }
}

qint64 Statement::int64(int column) const { return sqlite3_column_int64(m_stmt, column); }

double Statement::real(int column) const { return sqlite3_column_double(m_stmt, column); }

QByteArrayView Statement::utf8(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
}

// IMMEDIATE takes the write lock at the start, waiting up to the busy timeout for another writer:
// a transaction that reads and then writes (the next order number) can then never find, at its
// first write, that another connection wrote in between.
Transaction::Transaction(const Database& db) : m_db(db) {
    QSqlQuery q(m_db.handle());
    m_started = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (m_started) return;
    const QSqlError e = q.lastError();
    const int code = codeOf(e);
    if (isTrouble(code)) {
        m_error = m_db.failure(e);
        return;
    }
    // the writer that kept the lock is named, not only the lock
    m_reason = (code & 0xff) == SQLITE_BUSY ? busyReason() : sqliteReason(code, englishOf(e));
    m_error = m_db.errorText({}, m_reason);
}

QString Transaction::notStarted(const QString& what, const QString& table) const {
    if (m_reason.isEmpty() && !m_error.isEmpty()) return m_error;
    return m_db.errorText(table, m_reason.isEmpty() ? what : what + ": " + m_reason);
}

Transaction::~Transaction() {
    if (m_started && !m_done) run(m_db, "ROLLBACK");
}

bool Transaction::commit(QString* error) {
    if (!m_started || m_done) {
        if (error)
            *error = m_error.isEmpty()
                         ? m_db.errorText({}, QObject::tr("nessuna transazione aperta"))
                         : m_error;
        return false;
    }
    if (!run(m_db, "COMMIT", error)) {
        run(m_db, "ROLLBACK");
        m_done = true;
        return false;
    }
    m_done = true;
    return true;
}

void Transaction::rollback() {
    if (m_started && !m_done) run(m_db, "ROLLBACK");
    m_done = true;
}

Recordset::Recordset(const Database& db, QString table, QStringList keyFields, QString where,
                     QVariantList params, QString orderBy)
    : m_db(db),
      m_table(std::move(table)),
      m_key(std::move(keyFields)),
      m_where(std::move(where)),
      m_params(std::move(params)),
      m_orderBy(std::move(orderBy)) {
    requery();
}

bool Recordset::requery(QString* error) {
    // the row id travels apart from the fields: it names the current row for Edit and Delete even
    // where the key fields are empty or repeated
    QString sql = "SELECT rowid, * FROM [" + m_table + "]";
    if (!m_where.isEmpty()) sql += " WHERE " + m_where;
    if (!m_orderBy.isEmpty()) sql += " ORDER BY " + m_orderBy;
    QString err;
    m_rows = m_db.all(sql, m_params, &err);
    m_rowIds.clear();
    for (QSqlRecord& r : m_rows) {
        m_rowIds << r.value(0).toLongLong();
        r.remove(0);
    }
    m_pos = 0;
    if (!err.isEmpty()) {
        if (error) *error = err;
        return false;
    }
    return true;
}

bool Recordset::findFirst(const std::function<bool(const QSqlRecord&)>& pred) {
    for (int i = 0; i < m_rows.size(); ++i)
        if (pred(m_rows[i])) {
            m_pos = i;
            return true;
        }
    m_pos = m_rows.size();
    return false;
}

bool Recordset::seek(const QVariantList& key) {
    return findFirst([&](const QSqlRecord& r) {
        for (int i = 0; i < m_key.size() && i < key.size(); ++i) {
            const QVariant a = r.value(m_key[i]);
            const QVariant& b = key[i];
            if (a.isNull() || b.isNull()) {
                if (a.isNull() != b.isNull()) return false;  // an empty field is not 0 nor ""
                continue;
            }
            if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
                if (a.toString().compare(b.toString(), Qt::CaseInsensitive) != 0) return false;
            } else if (a.toDouble() != b.toDouble()) {
                return false;
            }
        }
        return true;
    });
}

QVariant Recordset::value(const QString& field) const {
    for (const auto& p : m_pending)
        if (p.first.compare(field, Qt::CaseInsensitive) == 0) return p.second;
    if (m_editMode == EditMode::Add || eof() || bof()) return {};
    return m_rows.at(m_pos).value(field);
}

void Recordset::addNew() {
    m_editMode = EditMode::Add;
    m_pending.clear();
}

void Recordset::edit() {
    m_editMode = EditMode::Edit;
    m_pending.clear();
}

void Recordset::setValue(const QString& field, const QVariant& v) {
    for (auto& p : m_pending)
        if (p.first.compare(field, Qt::CaseInsensitive) == 0) {
            p.second = v;
            return;
        }
    m_pending.append({field, v});
}

bool Recordset::update(QString* error) {
    QString sql;
    QVariantList params;
    if (m_editMode == EditMode::Add) {
        QStringList cols, marks;
        for (const auto& p : m_pending) {
            cols << "[" + p.first + "]";
            marks << "?";
            params << p.second;
        }
        sql = cols.isEmpty() ? "INSERT INTO [" + m_table + "] DEFAULT VALUES"
                             : "INSERT INTO [" + m_table + "] (" + cols.join(',') + ") VALUES (" +
                                   marks.join(',') + ")";
    } else if (m_editMode == EditMode::Edit) {
        if (eof() || bof()) {
            if (error) *error = m_db.errorText(m_table, QObject::tr("nessun record corrente"));
            return false;
        }
        if (m_pending.isEmpty()) {
            m_editMode = EditMode::None;
            return true;
        }
        QStringList sets;
        for (const auto& p : m_pending) {
            sets << "[" + p.first + "] = ?";
            params << p.second;
        }
        params << m_rowIds.at(m_pos);
        sql = "UPDATE [" + m_table + "] SET " + sets.join(',') + " WHERE rowid = ?";
    } else {
        if (error) *error = m_db.errorText(m_table, QObject::tr("Update senza AddNew o Edit"));
        return false;
    }
    const auto q = m_db.query(sql, params, error);
    if (!q) return false;
    if (q->numRowsAffected() == 0) {
        // the row went away since it was read: a write that did not happen is no success
        if (error) *error = m_db.errorText(m_table, QObject::tr("il record non esiste più"));
        return false;
    }
    // keep the cursor on the written row
    const qint64 written =
        m_editMode == EditMode::Add ? q->lastInsertId().toLongLong() : m_rowIds.at(m_pos);
    m_editMode = EditMode::None;
    m_pending.clear();
    requery();
    const int at = m_rowIds.indexOf(written);
    m_pos = at < 0 ? m_rows.size() : at;
    return true;
}

bool Recordset::remove(QString* error) {
    if (eof() || bof()) {
        if (error) *error = m_db.errorText(m_table, QObject::tr("nessun record corrente"));
        return false;
    }
    const auto q =
        m_db.query("DELETE FROM [" + m_table + "] WHERE rowid = ?", {m_rowIds.at(m_pos)}, error);
    if (!q) return false;
    if (q->numRowsAffected() == 0) {
        if (error) *error = m_db.errorText(m_table, QObject::tr("il record non esiste più"));
        return false;
    }
    m_rows.remove(m_pos);  // cursor now on the next row, as after Delete + MoveNext
    m_rowIds.remove(m_pos);
    return true;
}

}  // namespace platform
