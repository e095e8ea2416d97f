#include "benchstore.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/context.h"
#include "common/db.h"
#include "platform/paths.h"

namespace bench {

Store::Store() {
    platform::paths::setRoot(m_root.path());
    resetContext();
    QString err;
    m_db = db::main(&err);
    if (!m_db) std::fprintf(stderr, "%s\n", qPrintable(err));
}

bool fill(const platform::Database& db, const QList<Rows>& tables) {
    if (!db.handle().transaction()) return false;
    {
        QSqlQuery q(db.handle());
        for (const Rows& t : tables) {
            if (!q.prepare(t.sql)) return false;
            for (int i = 0; i < t.count; ++i) {
                const QVariantList row = t.row(i);
                for (int c = 0; c < row.size(); ++c) q.bindValue(c, row[c]);
                if (!q.exec()) return false;
            }
        }
    }
    return db.handle().commit();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double timed(const std::function<bool()>& step) {
    QElapsedTimer t;
    t.start();
    if (!step()) {
        std::fprintf(stderr, "a timed step failed\n");
        std::exit(1);
    }
    return t.nsecsElapsed() / 1e6;
}

}  // namespace bench
