// Times the terminal acquisitions on a store-sized article table: 100,000 articles and 150,000
// EAN codes (100,000 EAN-13, 50,000 EAN-8) in a fresh database under a temporary root. A C8000
// file of 2,000 known codes (half EAN-13, half EAN-8) becomes a new order and is then added to it;
// the floor is the same 2,000 rows inserted raw in one transaction. Also a file with 1% unknown
// codes (each of them searched for inside the EANs, through their trigram index). Then 2,000-record
// PDT3100 files (EAN-13s and article codes) and DATALOGIC WCE files (EAN-13 read as twelve digits,
// seven-digit parts of EAN-8s, each found by a containing search), each into a new order and added
// to it. Then the METEOR article file over every EAN, against the same join read and written raw.
// Prints the median of each figure over the runs (first argument, default 5).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "benchstore.h"
#include "common/context.h"
#include "common/db.h"
#include "common/records.h"
#include "orders/orderimport.h"
#include "platform/database.h"
#include "platform/paths.h"
#include "terminals/c8000.h"
#include "terminals/layouts.h"
#include "terminals/meteor.h"
#include "terminals/scans.h"

using bench::median;
using bench::timed;

namespace {

constexpr int kArticles = 100000;
constexpr int kEan8 = 50000;
constexpr int kFileLines = 2000;

QString ean13(int i) { return QString("80%1").arg(100000 + i, 11, 10, QChar('0')); }
QString ean8(int i) { return QString("2%1").arg(i, 7, 10, QChar('0')); }

bool fill(const platform::Database& db) {
    return bench::fill(
        db, {{"INSERT INTO articolo (codart, desart, ea1art, umart, imbart, przart, ivart, tipges) "
              "VALUES (?,?,?,?,?,?,?,?)",
              kArticles,
              [](int i) {
                  return QVariantList{
                      100000 + i, QString("ARTICOLO %1").arg(i), ean13(i),        "CT",
                      1 + i % 24, (50 + i % 4950) / 1000.0,      i % 2 ? 10 : 22, "M"};
              }},
             {"INSERT INTO codean (eanare, codare, statoe) VALUES (?, ?, '')", kArticles + kEan8,
              [](int i) {
                  return QVariantList{i < kArticles ? ean13(i) : "00000" + ean8(i - kArticles),
                                      100000 + i % kArticles};
              }}});
}

// The data file: known codes spread over the tables; every hundredth one unknown when asked.
QList<QByteArray> dataFile(bool unknown) {
    QList<QByteArray> lines;
    for (int i = 0; i < kFileLines; ++i) {
        const int k = i * 37 % kEan8;
        QString code = i % 2 ? ean13(k * 2) : ean8(k);
        if (unknown && i % 100 == 0) code = QString("7%1").arg(i, 12, 10, QChar('0'));
        lines << (code + "," + QString::number(1 + i % 9)).toLatin1();
    }
    return lines;
}

// A PDT3100 file: an EAN-13 or an article code from column 18, packs from column 31. (The
// bench's EAN-8s start with "2", which this terminal reads as a weighed article's label.)
QList<QByteArray> pdt3100File() {
    QList<QByteArray> lines;
    for (int i = 0; i < kFileLines; ++i) {
        const int k = i * 37 % kEan8;
        const QString code = i % 2 ? ean13(k * 2) : QString::number(100000 + k);
        lines << (QString(17, ' ') + code.leftJustified(13, ' ') +
                  QString::number(1 + i % 9).rightJustified(6, '0'))
                     .toLatin1();
    }
    return lines;
}

// A DATALOGIC WCE file: an EAN-13 from column 1 (its first twelve digits are the code) or the last
// seven digits of an EAN-8 followed by a blank; packs from column 21.
QList<QByteArray> wceFile() {
    QList<QByteArray> lines;
    for (int i = 0; i < kFileLines; ++i) {
        const int k = i * 37 % kEan8;
        const QString code = i % 2 ? ean13(k * 2) : ean8(k).mid(1) + ' ';
        lines << (code.leftJustified(20, ' ') + QString::number(1 + i % 9).rightJustified(6, ' '))
                     .toLatin1();
    }
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    namespace imp = orders::import;

    const bench::Store store;
    const auto& db = store.db();
    if (!db) return 1;
    const QDir root(store.root());
    QString err;
    const double filled = bench::timed([&] { return fill(*db); });
    std::printf(
        "cores: %d; database filled in %.0f ms (%d articles, %d EAN codes); %d runs of a %d-line "
        "file\n",
        QThread::idealThreadCount(), filled, kArticles, kArticles + kEan8, runs, kFileLines);

    const QList<QByteArray> known = dataFile(false);
    const QList<QByteArray> someUnknown = dataFile(true);
    const orders::Header h = imp::storeHeader(2026, QDate(2026, 3, 10), "NEGOZIO", "01");
    std::vector<double> fresh, added, raw, unknown;
    for (int run = 0; run < runs; ++run) {
        std::optional<orders::OrderKey> key;
        fresh.push_back(timed([&] {
            const auto got = terminals::c8000::acquireNew(*db, known);
            key = imp::writeNewOrder(*db, h, got.lines, &err);
            return key && got.lines.size() == kFileLines;
        }));
        added.push_back(timed([&] {
            const auto got = terminals::c8000::acquireAdd(*db, known);
            return imp::addToOrder(*db, *key, got.lines).ok();
        }));
        // the floor: the lines of the new order, inserted raw in one transaction
        const QVector<orders::Line> lines = terminals::c8000::acquireNew(*db, known).lines;
        raw.push_back(timed([&] {
            if (!db->handle().transaction()) return false;
            QSqlQuery q(db->handle());
            q.prepare(
                "INSERT INTO movimenti (bannoc, bnumer, bns, articoli, eanrig, descrizione, "
                "unitam, imballo, prezzo, iva, quantita, Colli, totrig) "
                "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)");
            int bns = 0;
            for (const orders::Line& l : lines) {
                const QVariantList row{1900,          run,      ++bns,     l.articoli, l.eanrig,
                                       l.descrizione, l.unitam, l.imballo, l.prezzo,   l.iva,
                                       l.quantita,    l.colli,  l.totrig};
                for (int c = 0; c < row.size(); ++c) q.bindValue(c, row[c]);
                if (!q.exec()) return false;
            }
            q = QSqlQuery();
            return db->handle().commit();
        }));
        unknown.push_back(timed([&] {
            const auto got = terminals::c8000::acquireNew(*db, someUnknown);
            return imp::writeNewOrder(*db, h, got.lines, &err).has_value();
        }));
    }
    // the scan terminals: a new order from the file, then the same file added to it
    struct Scanned {
        const char* name;
        QList<QByteArray> file;
        std::function<terminals::Acquired()> acquireNew, acquireAdd;
        std::vector<double> fresh, added;
        qsizetype found = 0;
    };
    const QList<QByteArray> pdt = pdt3100File();
    const QList<QByteArray> wce = wceFile();
    Scanned scanned[] = {
        {"PDT3100",
         pdt,
         [&] { return terminals::scans::acquireNew(*db, terminals::pdt3100Layout(), pdt); },
         [&] { return terminals::scans::acquireAdd(*db, terminals::ScanModel::Pdt3100, pdt); },
         {},
         {},
         0},
        {"DATALOGIC WCE",
         wce,
         [&] { return terminals::scans::acquireNewWce(*db, wce); },
         [&] { return terminals::scans::acquireAdd(*db, terminals::ScanModel::Wce, wce); },
         {},
         {},
         0},
    };
    for (Scanned& sc : scanned)
        for (int run = 0; run < runs; ++run) {
            std::optional<orders::OrderKey> key;
            sc.fresh.push_back(timed([&] {
                const auto got = sc.acquireNew();
                key = imp::writeNewOrder(*db, h, got.lines, &err);
                sc.found = got.lines.size();
                return key.has_value();
            }));
            sc.added.push_back(
                timed([&] { return imp::addToOrder(*db, *key, sc.acquireAdd().lines).ok(); }));
        }

    std::printf("median ms: %d known codes into a new order %.1f\n", kFileLines, median(fresh));
    std::printf("median ms: the same %d codes added to that order %.1f\n", kFileLines,
                median(added));
    std::printf("median ms: %d order lines inserted raw in one transaction %.1f\n", kFileLines,
                median(raw));
    std::printf("ratio: new order to raw insert %.1f\n", median(fresh) / median(raw));
    std::printf("ratio: addition to raw insert %.1f\n", median(added) / median(raw));
    std::printf("median ms: %d codes, 1%% unknown, into a new order %.1f\n", kFileLines,
                median(unknown));
    std::printf("ratio: 1%% unknown codes to all known %.2f\n", median(unknown) / median(fresh));
    for (const Scanned& sc : scanned) {
        std::printf("%s: %lld of %d records name an article\n", sc.name,
                    static_cast<long long>(sc.found), kFileLines);
        std::printf("median ms: %d %s records into a new order %.1f\n", kFileLines, sc.name,
                    median(sc.fresh));
        std::printf("median ms: the same %d %s records added to that order %.1f\n", kFileLines,
                    sc.name, median(sc.added));
        std::printf("ratio: %s new order to raw insert %.1f\n", sc.name,
                    median(sc.fresh) / median(raw));
        std::printf("ratio: %s addition to raw insert %.1f\n", sc.name,
                    median(sc.added) / median(raw));
    }

    // the METEOR article file with a progress listener as its window has (the bar is worked out),
    // and the same rows read and written with no record made of them
    const QString articleFile = root.filePath("meteor/articoli.dat");
    const QString rawFile = root.filePath("meteor/raw.dat");
    std::vector<double> meteorFile, meteorRaw;
    int meteorRecords = 0;
    for (int run = 0; run < runs; ++run) {
        meteorFile.push_back(timed([&] {
            const auto r =
                terminals::meteor::writeArticleFile(*db, articleFile, [](const auto&) {});
            meteorRecords = r.written;
            return r.ok();
        }));
        meteorRaw.push_back(timed([&] {
            auto q = db->query(
                "SELECT e.[eanare], a.[desart], a.[imbart], coalesce(e.[codare], 0) FROM codean e "
                "JOIN articolo a ON a.[codart] = coalesce(e.[codare], 0) "
                "WHERE upper(a.[tipges]) = 'M' ORDER BY e.[eanare], e.rowid");
            if (!q) return false;
            QByteArray out;
            while (q->next())
                out += q->value(0).toByteArray() + q->value(1).toByteArray() +
                       q->value(2).toByteArray() + q->value(3).toByteArray() + "\r\n";
            QFile f(rawFile);
            return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(out) == out.size();
        }));
    }
    std::printf("median ms: METEOR article file of %d records %.1f\n", meteorRecords,
                median(meteorFile));
    std::printf("median ms: the same join read and written raw %.1f\n", median(meteorRaw));
    std::printf("ratio: METEOR article file to raw %.2f\n", median(meteorFile) / median(meteorRaw));
    platform::Database::closeAll();
    return 0;
}
