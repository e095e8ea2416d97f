// Times the distribution centre's price-list load: a list of 100,000 codes on 150,000 lines (the
// extra lines carry a second EAN at the same price) over the previous list (prices changed, some
// articles dropped, some new), in a fresh database under a temporary root. The floor, measured in
// the same run: sqlite3's .import of the same final articolo, codean and variazioni rows into the
// same tables, emptied, which pay for the same indexes and triggers. Prints the medians of five
// runs and their ratio.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "benchstore.h"
#include "common/context.h"
#include "common/db.h"
#include "common/records.h"
#include "common/schema.h"
#include "downloads/articlefile.h"
#include "downloads/articleload.h"
#include "platform/database.h"
#include "platform/paths.h"

using bench::median;

namespace {

constexpr int kRuns = 5;
constexpr int kCodes = 100000;
constexpr int kExtraLines = 50000;
constexpr int kDropped = 5000;  // codes of the previous list that the new one no longer has

QByteArray line(int code, int price, qint64 ean, int group) {
    return records::write(downloads::centreLayout().fields,
                          {{"codart", QString::number(code)},
                           {"desart", QString("ARTICOLO %1 CONFEZIONE").arg(code)},
                           {"imbart", QString::number(1 + code % 24)},
                           {"ivart", code % 3 ? "22" : "10"},
                           {"przart", QString::number(price)},
                           {"ean", QString::number(ean).rightJustified(13, '0')},
                           {"desgru", QString("GRUPPO %1").arg(group)},
                           {"note", "01/03/2024"},
                           {"datafine", "31/03/2024"}});
}

// The previous list: codes 1..kCodes. The new one drops the first kDropped, adds as many after
// them, changes every fifth price and repeats half of its codes with a second EAN.
QByteArray previousList() {
    QList<QByteArray> lines;
    for (int code = 1; code <= kCodes; ++code)
        lines << line(code, 500 + code % 4000, 8000000000000LL + code, code % 40);
    return records::joinLines(lines);
}

QByteArray newList() {
    QList<QByteArray> lines;
    int extra = 0;
    for (int code = kDropped + 1; code <= kCodes + kDropped; ++code) {
        const int price = 500 + code % 4000 + (code % 5 == 0 ? 37 : 0);
        lines << line(code, price, 8000000000000LL + code, code % 40);
        if (extra < kExtraLines && code % 2 == 0) {
            lines << line(code, price, 8100000000000LL + code, code % 40);
            ++extra;
        }
    }
    return records::joinLines(lines);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray csvField(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QString) {
        QByteArray t = v.toString().toUtf8();
        t.replace("\"", "\"\"");
        return "\"" + t + "\"";
    }
    return v.toString().toUtf8();
}

bool exportCsv(const platform::Database& db, const QString& table, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QSqlQuery q(db.handle());
    q.setForwardOnly(true);
    if (!q.exec("SELECT * FROM " + table)) return false;
    while (q.next()) {
        QByteArray row;
        for (int i = 0; i < q.record().count(); ++i) row += (i ? "," : "") + csvField(q.value(i));
        f.write(row + "\n");
    }
    return true;
}

void fail(const QString& why) {
    std::fprintf(stderr, "%s\n", qPrintable(why));
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    platform::paths::setRoot(root.path());
    resetContext();
    const QString dbFile = db::nativeFile("c:\\omba\\dati.mdb");
    const QString template_ = root.filePath("previous.db");
    const QString listFile = platform::paths::native("\\omba\\lisquar.txt");

    // the previous state: the previous list loaded over an empty database
    {
        QString error;
        auto db = db::main(&error);
        if (!db) fail(error);
        if (!db->exec("INSERT INTO listini (codlis, dsclistino) VALUES ('01', 'LISTINO NORMALE')"))
            fail("listini");
        if (!writeFile(listFile, previousList())) fail("cannot write " + listFile);
        if (downloads::loadArticleFile(*db, listFile, downloads::centreLayout(), "01", {}).result !=
            downloads::LoadResult::Loaded)
            fail("the previous list did not load");
    }
    platform::Database::closeAll();
    QFile::copy(dbFile, template_);
    const QByteArray list = newList();
    std::printf("cores: %d; previous list %d codes; new list %d codes on %lld lines; %d runs\n",
                QThread::idealThreadCount(), kCodes, kCodes,
                qint64(records::splitLines(list).size()), kRuns);

    std::vector<double> loads;
    for (int run = 0; run < kRuns; ++run) {
        platform::Database::closeAll();
        QFile::remove(dbFile);
        QFile::copy(template_, dbFile);
        if (!writeFile(listFile, list)) fail("cannot write " + listFile);
        auto db = db::main();
        if (!db) fail("no database");
        QElapsedTimer t;
        t.start();
        const auto outcome =
            downloads::loadArticleFile(*db, listFile, downloads::centreLayout(), "01", {});
        loads.push_back(t.nsecsElapsed() / 1e6);
        if (outcome.result != downloads::LoadResult::Loaded)
            fail("the load failed: " + outcome.error);
    }

    // the floor: the rows the load left, imported by sqlite3 into the same tables, emptied
    const QStringList tables{"articolo", "codean", "variazioni"};
    {
        auto db = db::main();
        for (const QString& table : tables)
            if (!exportCsv(*db, table, root.filePath(table + ".csv")))
                fail("cannot export " + table);
        std::printf("rows: articolo %d, codean %d, variazioni %d\n",
                    db->scalar("SELECT count(*) FROM articolo").toInt(),
                    db->scalar("SELECT count(*) FROM codean").toInt(),
                    db->scalar("SELECT count(*) FROM variazioni").toInt());
    }
    platform::Database::closeAll();
    // the load fills codean's trigram index once from the rows it wrote, with the index's
    // triggers dropped meanwhile: so does the floor; the other tables' triggers work in both
    auto statements = [](const QStringList& sql) { return (sql.join(";\n") + ";\n").toUtf8(); };
    QByteArray script = ".mode csv\n";
    for (const QString& table : tables) {
        const QStringList searched =
            table == "codean" ? schema::mainTable(table)->searched : QStringList();
        for (const QString& column : searched)
            script += statements(schema::dropSearchTriggersSql(table, column));
        script += ".import " + root.filePath(table + ".csv").toUtf8() + " " + table.toUtf8() + "\n";
        for (const QString& column : searched)
            script += statements(QStringList{schema::rebuildSearchIndexSql(table, column)} +
                                 schema::searchTriggersSql(table, column));
    }
    std::vector<double> imports;
    for (int run = 0; run < kRuns; ++run) {
        const QString floorDb = root.filePath("floor.db");
        QFile::remove(floorDb);
        QFile::copy(template_, floorDb);
        {
            auto db = platform::Database::open(floorDb, platform::Database::Mode::OpenExisting);
            if (!db) fail("no floor database");
            for (const QString& table : tables)
                if (!db->exec("DELETE FROM " + table)) fail("cannot empty " + table);
        }
        platform::Database::closeAll();
        QProcess sqlite;
        QElapsedTimer t;
        t.start();
        sqlite.start("sqlite3", {floorDb});
        if (!sqlite.waitForStarted()) fail("sqlite3 is not installed");
        sqlite.write(script);
        sqlite.closeWriteChannel();
        sqlite.waitForFinished(-1);
        imports.push_back(t.nsecsElapsed() / 1e6);
        if (sqlite.exitCode() != 0)
            fail("sqlite3: " + QString::fromUtf8(sqlite.readAllStandardError()));
    }

    const double load = median(loads);
    const double floor = median(imports);
    std::printf("median ms: price-list load %.1f\n", load);
    std::printf("median ms: sqlite3 .import of the same rows %.1f\n", floor);
    std::printf("ratio: price-list load to sqlite3 .import %.2f\n", load / floor);
    return 0;
}
