/*
 * Builds a throwaway store for the timing programs and fills it with generated data. Store sets
 * the path root to its temporary directory before it resets the context and opens the main
 * database. fill inserts each table's rows through one prepared statement per table, all inside
 * one transaction. fillStoreArticles feeds fill articles, EAN codes and two price lists from a
 * fixed-seed generator, so every run and program sees the same rows. median and timed reduce the
 * measurements.
 */
#include "benchstore.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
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
    // On failure m_db stays empty and err carries the reason, so callers must check db() before
    // use.
    if (!m_db) std::fprintf(stderr, "%s\n", qPrintable(err));
}

bool fill(const platform::Database& db, const QList<Rows>& tables) {
    if (!db.handle().transaction()) return false;
    {
        QSqlQuery q(db.handle());
        for (const Rows& t : tables) {
            // Each table's statement is prepared once; the row loop below only binds and executes.
            if (!q.prepare(t.sql)) return false;
            for (int i = 0; i < t.count; ++i) {
                const QVariantList row = t.row(i);
                // Values bind by position, so row i must hold exactly one value per "?" of that
                // table's sql, in the same order.
                for (int c = 0; c < row.size(); ++c) q.bindValue(c, row[c]);
                if (!q.exec()) return false;
            }
        }
    }
    // The query's block has ended here, so no statement is still held while the commit runs.
    return db.handle().commit();
}

bool fillStoreArticles(const platform::Database& db) {
    static const char* const words[] = {"ACQUA",  "BIRRA", "PASTA",    "RISO",       "OLIO",
                                        "CAFFE",  "LATTE", "BISCOTTI", "TONNO",      "PELATI",
                                        "FARINA", "SUCCO", "VINO",     "FORMAGGIO",  "SALSA",
                                        "MIELE",  "ACETO", "CRACKERS", "CIOCCOLATO", "DETERSIVO"};
    // Seed 42 makes every draw below repeat across runs; the draws happen in row order, articles
    // first, then the extra EAN codes.
    QRandomGenerator rnd(42);
    const std::pair<const char*, const char*> lists[] = {{"01", "LISTINO NORMALE"},
                                                         {"33", "LISTINO AGENTI"}};
    return fill(
        db,
        {{"INSERT INTO articolo (codart, desart, ea1art, desgru, dessot, desfor, umart, imbart, "
          "przart, ivart, tipges, stato, codrep, fl3art) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
          kStoreArticles,
          [&](int i) {
              // Example: i = 41 gives code 100041 in group 1, printed below as "GRUPPO 01".
              const int code = 100000 + i;
              const int group = i % 40;
              // Two random words, a number under 1000 and "GR" with 1..1999, cut or padded to
              // exactly 30 characters.
              const QString desart = QString("%1 %2 %3 GR%4")
                                         .arg(words[rnd.bounded(20)], words[rnd.bounded(20)])
                                         .arg(rnd.bounded(1000))
                                         .arg(rnd.bounded(1, 2000))
                                         .left(30)
                                         .leftJustified(30, ' ');
              // ea1art is "80" and the code padded to 11 digits: 100041 gives "8000000100041", the
              // same string as that article's first codean row.
              return QVariantList{
                  code,
                  desart,
                  QString("80%1").arg(code, 11, 10, QChar('0')),
                  QString("GRUPPO %1").arg(group, 2, 10, QChar('0')).leftJustified(20, ' '),
                  QString("SOTTOGRUPPO %1")
                      .arg(rnd.bounded(12), 2, 10, QChar('0'))
                      .leftJustified(20, ' '),
                  QString("FORNITORE %1")
                      .arg(rnd.bounded(300), 3, 10, QChar('0'))
                      .leftJustified(35, ' '),
                  "CT",
                  rnd.bounded(1, 25),
                  rnd.bounded(50, 5000) / 1000.0,
                  rnd.bounded(2) ? 10 : 22,
                  "M",
                  "",
                  0,
                  "Si"};
          }},
         {"INSERT INTO codean (eanare, codare, statoe) VALUES (?, ?, '')", kStoreEans,
          [&](int i) {
              // Rows below kStoreArticles repeat each article's ea1art; later rows go to a random
              // article with "81" and i, e.g. i = 120000 gives "8100000120000".
              const int code = 100000 + (i < kStoreArticles ? i : rnd.bounded(kStoreArticles));
              return QVariantList{i < kStoreArticles ? QString("80%1").arg(code, 11, 10, QChar('0'))
                                                     : QString("81%1").arg(i, 11, 10, QChar('0')),
                                  code};
          }},
         {"INSERT INTO listini (codlis, dsclistino, note, datafine) VALUES (?, ?, ?, ?)", 2,
          [&](int i) {
              return QVariantList{lists[i].first, lists[i].second, "01/03/2024", "31/03/2024"};
          }}});
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // Odd count takes the middle value; even count averages the two middle ones: {1, 2, 3, 9}
    // gives 2.5.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double timed(const std::function<bool()>& step) {
    QElapsedTimer t;
    t.start();
    if (!step()) {
        std::fprintf(stderr, "a timed step failed\n");
        std::exit(1);
    }
    // Nanoseconds over 1e6 keep fractions of a millisecond, which the per-quantity figures print
    // to three decimals.
    return t.nsecsElapsed() / 1e6;
}

}  // namespace bench
