#pragma once
// The reads of one import under one read transaction: outside a transaction every statement takes
// and drops the file's lock on its own, which costs more than a lookup by key.
#include "platform/database.h"

namespace dbread {

class Batch {
public:
    // Nothing is begun when the connection is in a transaction already.
    explicit Batch(const platform::Database& db) : m_db(db) {
        m_began = platform::Statement(db, QStringLiteral("BEGIN")).exec();
    }
    // A batch not ended (its reads stopped on a failure of their own) commits here, and a failure
    // of that COMMIT adds nothing to the one already met.
    ~Batch() { end(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // Commits what was begun: false, with `error` saying why (what it held is left alone when
    // the COMMIT succeeds), when SQLite refuses the COMMIT. The reads are then not known to be
    // of one state of the file.
    bool end(QString* error = nullptr) {
        if (!m_began) return true;
        m_began = false;
        return platform::Statement(m_db, QStringLiteral("COMMIT")).exec(error);
    }

private:
    platform::Database m_db;
    bool m_began = false;
};

}  // namespace dbread
