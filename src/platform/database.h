#pragma once
// SQLite files through Qt SQL: one connection per file, statements with bound values,
// transactions that roll back unless committed, and a small DAO-like recordset.
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <optional>

struct sqlite3_stmt;
class QSqlError;

namespace platform {

// SQLite's reason for result code `code` (primary or extended) in Italian, whatever the system's
// language. `english`, SQLite's own text, follows in brackets when it says more than the code's
// usual text (the table or column a statement names), and is the whole reason for a code that has
// no Italian text.
QString sqliteReason(int code, const QString& english);

class Database {
public:
    enum class Mode {
        OpenExisting,     // the file must exist and be writable
        CreateIfMissing,  // a missing file (and its folder) is created empty
        ReadOnly,         // the file must exist; nothing is ever written
    };

    // Every connection knows the SQL function contiene(text, part): 1 when `text` holds `part`
    // without regard to letter case (accented letters too), every character of `part` plain
    // (typed %, _, * and quotes find themselves); NULL when either is NULL.

    // Opens the file, or returns the connection already open on it. On failure returns nothing and
    // puts into `error` a text naming the file and the reason, in Italian: missing, a folder, not a
    // database, damaged, locked by another program past the busy timeout, no space left on the
    // disk, a read-only file or a read-only folder (WAL writes its -wal and -shm files beside the
    // file). A writable file is put in WAL journal mode, so that readers never block a writer;
    // every connection waits up to 5 s for a lock that another connection or instance holds.
    // A writable file found with its WAL beside it (an unclean end) is checked first, by what the
    // two files hold (platform/walorigin.h). A WAL of another copy of the file (a backup put back
    // in its place) is set aside, never replayed nor deleted, the file opens as it is and the
    // set-aside listener hears it; so is a WAL that no record ties to the file and that does not
    // fit it, where the file alone passes SQLite's check. A file that fails SQLite's check (with
    // its own WAL, or alone) is not opened: the error is the damage notice, and nothing has been
    // written into the file (a WAL set aside is named in it). A check that cannot be made opens
    // nothing and leaves the WAL where it is. A file found without a WAL is not checked. A file
    // put in the place of an open one, in this instance or another, is never written into: the
    // open that finds it fails with a notice that says so.
    static std::optional<Database> open(const QString& file, Mode mode, QString* error = nullptr);
    // Whether a connection that can write is open on `file`: an open of it hands that one back.
    static bool isOpen(const QString& file);
    // Closes the connection on `file` (tests, backup restore) or every connection.
    static void close(const QString& file);
    static void closeAll();
    // The notices of the files whose close could not write what their WAL holds into them (a full
    // disk, a read-only file or folder), each once: the WAL stays whole beside the file, and the
    // next start takes it.
    static QStringList unwrittenAtClose();

    QSqlDatabase handle() const { return QSqlDatabase::database(m_name, false); }
    // A second connection to the same file, for queries that stay open while the user works
    // (grids that fetch their rows as they scroll). Such a query holds the snapshot it started
    // on; on the connection of handle() that would keep this program from writing once another
    // instance had written. Opened on first use; only for reading. When it cannot be opened (the
    // file gone or unreadable since), it is returned closed and `error` says why, in Italian.
    QSqlDatabase gridHandle(QString* error = nullptr) const;
    QString file() const { return m_file; }
    bool readOnly() const { return m_readOnly; }

    // Runs one statement with positional "?" values. Errors name the file and the reason.
    bool exec(const QString& sql, const QVariantList& params = {}, QString* error = nullptr) const;
    // Runs a query and returns it positioned before its first row, or nothing on error.
    std::optional<QSqlQuery> query(const QString& sql, const QVariantList& params = {},
                                   QString* error = nullptr) const;
    std::optional<QSqlRecord> first(const QString& sql, const QVariantList& params = {},
                                    QString* error = nullptr) const;
    QVector<QSqlRecord> all(const QString& sql, const QVariantList& params = {},
                            QString* error = nullptr) const;
    // The first column of the first row; invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {},
                    QString* error = nullptr) const;

    QStringList tables() const;
    bool tableExists(const QString& table) const;
    QStringList columns(const QString& table) const;

    // Makes an error text "<file>: <table>: <reason>" (table may be empty).
    QString errorText(const QString& table, const QString& reason) const;
    // The error text of a failed statement: "<file>: <table>: <reason in Italian>". When SQLite
    // finds the file damaged or unreadable (malformed, not a database, a disk error) it is instead
    // the notice that says so and what to do, and the trouble listener hears it; the connections
    // on the file then never write the WAL's pages into it, not even when they close.
    QString failure(const QSqlError& e, const QString& table = {}) const;
    QString failure(int code, const QString& english, const QString& table = {}) const;
    // True when `q` stopped at its last row rather than at an error; else puts failure() into
    // `error`. A loop over a query's rows asks it after the loop: next() ends on an error too.
    bool finished(const QSqlQuery& q, QString* error = nullptr) const;

    // The notice of a damaged database `file`: what is wrong (`reason`), that a backup copy of it
    // is no use, and how to restore the last good backup instead.
    static QString damageNotice(const QString& file, const QString& reason);
    // How every notice about `file` begins ("Il database <file>"): a text that holds it has told
    // the user about that file.
    static QString noticeSubject(const QString& file);
    // The windows' ear for damaged or unreadable databases: every failure() that finds the file
    // damaged calls it with the file and the notice, whichever window or load ran the statement,
    // so that a caller that drops an error still cannot leave the user reading partial data
    // unaware.
    using TroubleListener = std::function<void(const QString& file, const QString& notice)>;
    static void setTroubleListener(TroubleListener listener);
    // The ear for a WAL found, after an unclean end, to be of another copy of `file` (a backup put
    // back in its place) and set aside: the file opened as it is, and `text` tells the user so
    // and where the WAL was set aside.
    using SetAsideListener = std::function<void(const QString& file, const QString& text)>;
    static void setSetAsideListener(SetAsideListener listener);
    // The ear for an open that checks the whole file before it opens it (after an unclean end
    // that left a WAL no record ties to the file): that takes seconds on a large store, which
    // the windows show. `done` of `total` steps: called with 0 before the first and with `total`
    // at the end. Returns the listener it replaces.
    using WaitListener = std::function<void(int done, int total)>;
    static WaitListener setWaitListener(WaitListener listener);

private:
    Database(QString name, QString file, bool readOnly)
        : m_name(std::move(name)), m_file(std::move(file)), m_readOnly(readOnly) {}
    QString m_name;
    QString m_file;
    bool m_readOnly = false;
};

// A write transaction (BEGIN IMMEDIATE): rolls back on destruction unless commit() succeeded.
// Not nestable.
class Transaction {
public:
    explicit Transaction(const Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool started() const { return m_started; }
    // Why the transaction did not start (the database locked by another writer past the busy
    // timeout, a read-only file).
    QString error() const { return m_error; }
    // The message of a write that could not begin: `what` (on `table`, when given) could not be
    // done, and why; a damaged file's notice as it is.
    QString notStarted(const QString& what, const QString& table = {}) const;
    bool commit(QString* error = nullptr);
    void rollback();

private:
    Database m_db;
    QString m_error;
    QString m_reason;  // the why alone; empty for a damaged file
    bool m_started = false;
    bool m_done = false;
};

// One statement prepared on the connection's own SQLite handle, for loads that write or read
// many rows: values are bound straight from Qt types, with no QVariant per value, and the
// statement is reset after each row. It takes part in the connection's open transaction.
// Finalized on destruction; it must not outlive the Database it was made from.
class Statement {
public:
    Statement(const Database& db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // False when the statement could not be prepared; error() says why.
    bool ok() const { return m_stmt != nullptr; }
    QString error() const { return m_error; }

    // Positions count from 1, as SQLite's do. A text is bound as text, a null QString too.
    void bind(int pos, const QString& text);
    void bind(int pos, qint64 value);
    void bind(int pos, int value) { bind(pos, qint64(value)); }
    void bind(int pos, double value);
    void bindNull(int pos);

    // Runs a statement that returns no rows, then resets it for the next one.
    bool exec(QString* error = nullptr);
    // Steps a query to its next row; false at the end or on an error (error() then says it).
    bool next();
    // Ends a query before its last row, so that it can be bound and stepped again.
    void reset();
    bool isNull(int column) const;
    // The storage class of the column's value in this row.
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    // The column's text as UTF-8 bytes, valid until the next step (empty for NULL).
    QByteArrayView utf8(int column) const;

private:
    bool failed(QString* error);
    Database m_db;
    ::sqlite3_stmt* m_stmt = nullptr;
    QString m_error;
};

// The rows of one table that a WHERE clause selects, walked like a DAO recordset. Edit and Delete
// act on the current row alone (by its row id); Seek finds a row by the key fields. Rows are read
// once, when the recordset is made or requeried.
class Recordset {
public:
    Recordset(const Database& db, QString table, QStringList keyFields, QString where = {},
              QVariantList params = {}, QString orderBy = {});

    bool requery(QString* error = nullptr);
    int recordCount() const { return m_rows.size(); }
    bool eof() const { return m_pos >= m_rows.size() || m_rows.isEmpty(); }
    bool bof() const { return m_pos < 0 || m_rows.isEmpty(); }
    void moveFirst() { m_pos = 0; }
    void moveNext() { ++m_pos; }
    void movePrevious() { --m_pos; }
    void moveLast() { m_pos = m_rows.size() - 1; }
    int position() const { return m_pos; }
    void move(int pos) { m_pos = pos; }
    // Moves to the first row from the start that satisfies `pred`; false (and eof) when none does.
    bool findFirst(const std::function<bool(const QSqlRecord&)>& pred);
    // Moves to the row whose key fields equal `key` (Seek "=" on the primary index).
    bool seek(const QVariantList& key);

    QVariant value(const QString& field) const;
    const QSqlRecord& record() const { return m_rows.at(m_pos); }

    // AddNew / Edit, setValue, Update, Delete.
    void addNew();
    void edit();
    void setValue(const QString& field, const QVariant& v);
    bool update(QString* error = nullptr);
    bool remove(QString* error = nullptr);
    void cancelUpdate() {
        m_editMode = EditMode::None;
        m_pending.clear();
    }

private:
    enum class EditMode { None, Add, Edit };
    Database m_db;
    QString m_table;
    QStringList m_key;
    QString m_where;
    QVariantList m_params;
    QString m_orderBy;
    QVector<QSqlRecord> m_rows;
    QVector<qint64> m_rowIds;  // SQLite row id of each row of m_rows
    int m_pos = 0;
    EditMode m_editMode = EditMode::None;
    QList<QPair<QString, QVariant>> m_pending;
};

}  // namespace platform
