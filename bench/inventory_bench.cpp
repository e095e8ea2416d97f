// Times "Crea Inventario" of the Telxon count acquisition on a count file of 30,000 lines over
// 20,000 EAN codes, against a floor: the same inventario rows inserted by one prepared statement
// in one transaction. Prints the medians over the runs (first argument, default 5) and the ratio.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "benchstore.h"
#include "common/context.h"
#include "common/db.h"
#include "inventory/countacquisition.h"
#include "platform/database.h"
#include "platform/paths.h"

using bench::median;
using bench::timed;

namespace {

// The table holds kEans articles and codes; the count file has kLines lines drawn from them.
constexpr int kEans = 20000;
constexpr int kLines = 30000;

bool fill(const platform::Database& db) {
    // EAN i is 8000000000000 + i, so the table covers 8000000000000..8000000019999.
    auto ean = [](int i) { return QString::number(8000000000000LL + i); };
    return bench::fill(db, {{"INSERT INTO articolo (codart, desart, umart, ivart, przart, ea1art) "
                             "VALUES (?,?,?,?,?,?)",
                             kEans,
                             [&](int i) {
                                 // Odd i gets iva 22, even 10; the price steps by tenths: i = 57
                                 // gives 1.0 + 5.7 = 6.7.
                                 return QVariantList{
                                     100000 + i,      QString("ARTICOLO %1").arg(i), "PZ",
                                     i % 2 ? 22 : 10, 1.0 + (i % 100) / 10.0,        ean(i)};
                             }},
                            {"INSERT INTO codean (eanare, codare) VALUES (?,?)", kEans, [&](int i) {
                                 return QVariantList{ean(i), 100000 + i};
                             }}});
}

// 30,000 Telxon lines: EANs of the table, one in twenty unknown.
QByteArray countFile() {
    // Seed 7 makes the count file identical on every run.
    QRandomGenerator rnd(7);
    QByteArray out;
    for (int i = 0; i < kLines; ++i) {
        // About one draw in twenty takes the 9000000000000 range, which no codean row holds;
        // otherwise a random known EAN.
        const qint64 n =
            rnd.bounded(20) == 0 ? 9000000000000LL + i : 8000000000000LL + rnd.bounded(kEans);
        // A line is the 13-digit EAN, the quantity 1..99 right-justified in four characters and
        // CRLF, e.g. "8000000000123  42".
        out += QByteArray::number(n) +
               QByteArray::number(1 + rnd.bounded(99)).rightJustified(4, ' ') + "\r\n";
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    platform::paths::setRoot(dir.path());
    resetContext();
    ctx().path_db = "c:\\omba\\dati.mdb";
    QString err;
    auto main = db::main(&err);
    auto inv = db::inventory(&err);
    if (!main || !inv || !fill(*main)) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(err));
        return 1;
    }
    const QByteArray file = countFile();
    std::printf("%d count lines over %d EAN codes; %d runs\n", kLines, kEans, runs);

    std::vector<double> crea, floor;
    // Filled once from the first acquisition and reused, so every floor run inserts exactly the
    // rows Crea Inventario produced.
    QVector<inventory::CountRow> rows;
    for (int r = 0; r < runs; ++r) {
        // Emptied before each acquisition so every run starts from the same empty table.
        inv->exec("DELETE FROM inventario");
        inventory::AcquireResult result;
        crea.push_back(timed([&] {
            result = inventory::acquireFromMain(inventory::MainVariant::Telxon,
                                                inventory::CountLayout::Telxon, file, 2024, 3);
            return true;
        }));
        // The check requires one inventario row per count line, unknown EANs included.
        if (!result.ok || result.rows != kLines) {
            std::fprintf(stderr, "acquisition failed: %s\n", qPrintable(result.error));
            return 1;
        }
        if (rows.isEmpty())
            for (const QSqlRecord& rec : inv->all("SELECT * FROM inventario ORDER BY rowid"))
                rows << inventory::CountRow{
                    rec.value("articolo").toInt(),  rec.value("ean").toString(),
                    rec.value("prezzo").toDouble(), rec.value("quantita").toDouble(),
                    rec.value("Colli").toDouble(),  rec.value("descrizione").toString(),
                    rec.value("iva").toInt(),       rec.value("unitam").toString(),
                    rec.value("totrig").toDouble()};
        // Emptied again so the floor inserts into the same empty table the acquisition met.
        inv->exec("DELETE FROM inventario");
        bool ok = false;
        floor.push_back(
            timed([&] { return ok = inventory::appendCountRows(*inv, 2024, 3, rows, false); }));
        if (!ok) return 1;
    }
    const double c = median(crea);
    const double f = median(floor);
    std::printf("median ms: Crea Inventario, Telxon file of %d lines %.1f\n", kLines, c);
    std::printf("median ms: floor, the same rows by one prepared insert in one transaction %.1f\n",
                f);
    // Example: 300 ms against 100 ms prints 3.00.
    std::printf("ratio: Crea Inventario to floor %.2f\n", c / f);
    return 0;
}
