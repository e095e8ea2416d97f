// Times the two promotion-file imports on files of 20,000 lines over 20,000 EAN codes and 20,000
// supplier articles, against a floor: the same promotion lines inserted by one prepared statement
// in one transaction. Prints the median of each figure over the runs (first argument, default 5).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "benchstore.h"
#include "common/context.h"
#include "common/db.h"
#include "common/records.h"
#include "common/schema.h"
#include "platform/database.h"
#include "platform/paths.h"
#include "promotions/fixedimport.h"
#include "promotions/gridimport.h"
#include "promotions/import_lines.h"

using bench::median;
using bench::timed;

namespace {

// One count for the codean, listi01 and articles rows and for the lines of both files.
constexpr int kRows = 20000;

// digits(42, 5) gives "00042"; ean(5) gives "8000000000005"; supplierCode(7) gives "F00007".
QByteArray digits(qint64 v, int width) { return QByteArray::number(v).rightJustified(width, '0'); }
QByteArray ean(int i) { return "80" + digits(i, 11); }
QByteArray supplierCode(int i) { return "F" + digits(i, 5); }

// codean and listi01 go to the main database, articolo to the articles database; && skips the
// articles fill when the first one fails.
bool fill(const platform::Database& db, const platform::Database& articles) {
    return bench::fill(
               db, {{"INSERT INTO codean (eanare, codare, statoe) VALUES (?, ?, '')", kRows,
                     [](int i) {
                         // EAN i points at article 100000 + i, the same code listi01 gives
                         // supplier code supplierCode(i).
                         return QVariantList{QString::fromLatin1(ean(i)), 100000 + i};
                     }},
                    {"INSERT INTO listi01 (codart, codafo, Desart, desgru, desfor, Umart, ivart, "
                     "cofart, cobart, cosmp, przpub) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                     kRows,
                     [](int i) {
                         return QVariantList{100000 + i,
                                             QString::fromLatin1(supplierCode(i)),
                                             QString("ARTICOLO %1").arg(i),
                                             "GRUPPO",
                                             "FORNITORE",
                                             "CT",
                                             i % 2 ? "10" : "4",
                                             1.25,
                                             1.1,
                                             1.2,
                                             2.5};
                     }}}) &&
           bench::fill(articles, {{"INSERT INTO articolo (codart, Desart, desgru, desfor, umart) "
                                   "VALUES (?,?,?,?,?)",
                                   kRows, [](int i) {
                                       // These supplier codes run from F20000 to F39999, past
                                       // every listi01 code, so they exist only in the articles
                                       // database.
                                       return QVariantList{
                                           QString::fromLatin1(supplierCode(kRows + i)),
                                           QString("ARTICOLO FORNITORE %1").arg(i), "GRUPPO",
                                           "FORNITORE", "PZ"};
                                   }}});
}

// Twenty promotions of consecutive lines; one EAN in ten unknown.
QByteArray gridFile() {
    QList<QByteArray> lines;
    for (int i = 0; i < kRows; ++i)
        lines << import_lines::grid({.numero = digits(1 + i / 1000, 5),
                                     .ean = i % 10 ? ean(i) : "81" + digits(i, 11),
                                     .przpro = digits(1000 + i, 9)});
    return records::joinLines(lines);
}

// Known EANs, unknown ones with a listed supplier's code, codes only in the articles database,
// and no EAN at all, in turn.
QByteArray fixedFile() {
    QList<QByteArray> lines;
    for (int i = 0; i < kRows; ++i) {
        import_lines::FixedRow r;
        // i % 4 cycles through the four kinds in order, so each kind covers 5,000 lines.
        switch (i % 4) {
            case 0:
                r.ean = ean(i);
                break;
            case 1:
                r.ean = "81" + digits(i, 11);
                r.codafo = supplierCode(i);
                break;
            case 2:
                r.ean = "82" + digits(i, 11);
                r.codafo = supplierCode(kRows + i);
                break;
            default:
                // Thirteen spaces fill the EAN field, leaving the line with no EAN.
                r.ean = QByteArray(13, ' ');
        }
        lines << import_lines::fixed(r);
    }
    return records::joinLines(lines);
}

// Takes the locmo rows the last import wrote, empties the table and times reinserting them, so the
// floor writes the very same rows.
double floorOf(const platform::Database& db) {
    const QVector<QSqlRecord> rows = db.all("SELECT * FROM locmo");
    if (rows.size() != kRows) {
        std::fprintf(stderr, "the import wrote %d lines, not %d\n", int(rows.size()), kRows);
        std::exit(1);
    }
    db.exec("DELETE FROM locmo");
    QStringList marks;
    // One mark per column of the first record; the insert names no columns, so values follow
    // SELECT *'s column order of the same table.
    for (int c = 0; c < rows[0].count(); ++c) marks << "?";
    return timed([&] {
        if (!db.handle().transaction()) return false;
        QSqlQuery q(db.handle());
        if (!q.prepare("INSERT INTO locmo VALUES (" + marks.join(',') + ")")) return false;
        for (const QSqlRecord& r : rows) {
            for (int c = 0; c < r.count(); ++c) q.bindValue(c, r.value(c));
            if (!q.exec()) return false;
        }
        // The query is released before commit so no prepared statement is held while committing.
        q = QSqlQuery();
        return db.handle().commit();
    });
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    const bench::Store store;
    const auto& db = store.db();
    QString err;
    // The articles database is created under the store's root when missing; its tables come from
    // schema::create below.
    auto articles = platform::Database::open(store.root() + "/omba/fornitori.db",
                                             platform::Database::Mode::CreateIfMissing, &err);
    // Checks run in order: both databases open, then the articles tables, then the fill; err holds
    // the reason of whichever step set it.
    if (!db || !articles || !schema::create(*articles, schema::promotionArticlesTables(), &err) ||
        !fill(*db, *articles)) {
        std::fprintf(stderr, "filling the databases failed: %s\n", qPrintable(err));
        return 1;
    }
    const QByteArray grid = gridFile();
    const QByteArray fixed = fixedFile();
    std::printf("%d runs; %d codean and listi01 rows; files of %d lines\n", runs, kRows, kRows);

    std::vector<double> gridTimes, gridFloor, fixedTimes, fixedFloor;
    for (int run = 0; run < runs; ++run) {
        gridTimes.push_back(timed([&] {
            // The timing covers parsing the file as well as writing it; success needs every line
            // written.
            const promotions::GridImport r =
                promotions::importGrid(*db, promotions::readGridFile(grid));
            return r.ok && r.lines == kRows;
        }));
        // The floor follows each import at once, using the rows that import just left in locmo.
        gridFloor.push_back(floorOf(*db));
        fixedTimes.push_back(timed([&] {
            // The fixed import reads both databases, takes a year, description and date for the
            // promotion, and a progress callback that does nothing here.
            const promotions::FixedImport r = promotions::importFixed(
                *db, *articles, promotions::readFixedFile(fixed),
                {2026, "OFFERTE PROMOZIONALI", QDate(2026, 3, 10)}, [](int) {});
            return r.ok && r.lines == kRows;
        }));
        fixedFloor.push_back(floorOf(*db));
    }
    std::printf("median ms: grid promotion file import of %d lines %.1f\n", kRows,
                median(gridTimes));
    std::printf("median ms: the same lines by one prepared statement %.1f\n", median(gridFloor));
    // Both ratios divide medians, not per-run ratios.
    std::printf("ratio: grid import to floor %.2f\n", median(gridTimes) / median(gridFloor));
    std::printf("median ms: fixed-position promotion file import of %d lines %.1f\n", kRows,
                median(fixedTimes));
    std::printf("median ms: the same lines by one prepared statement %.1f\n", median(fixedFloor));
    std::printf("ratio: fixed-position import to floor %.2f\n",
                median(fixedTimes) / median(fixedFloor));
    // Closes every database before exit, including the articles database opened apart from the
    // store.
    platform::Database::closeAll();
    return 0;
}
