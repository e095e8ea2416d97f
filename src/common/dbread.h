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
    ~Batch() {
        if (m_began) platform::Statement(m_db, QStringLiteral("COMMIT")).exec();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    platform::Database m_db;
    bool m_began = false;
};

}  // namespace dbread
