// Times the open of the main database of a store-sized price list (100,000 articles, 150,000 EAN
// codes) after an unclean end, which checks the file (its WAL's pairing and SQLite's quick
// check) before anything else, against the floor of the open after a clean end, which checks
// nothing, and the first commit of a session, which begins a WAL. Each unclean end is a child
// process that writes (one order line; every price, as a load does) and dies with its WAL left.
// The same open where no record of the WAL is left checks the file with its WAL in full, and so
// does the program's next turn to the file in a session beside which another program wrote its
// WAL into the file and began it anew, and so does the program's end there (its last turn to the
// file, which the close's checkpoint needs), timed beside its end after its own commit alone.
// Prints the medians over the runs (first argument, default 5), their ratio, and SQLite's
// integrity check of the same file for comparison.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "benchstore.h"
#include "platform/database.h"
#include "platform/walorigin.h"

using bench::median;
using bench::timed;

namespace {

using platform::Database;

// A program that runs `sql` on `file` and dies: its WAL stays beside the file.
bool dieAfter(const QString& file, const QString& sql, const QVariantList& params = {}) {
    Database::closeAll();
    const pid_t pid = fork();
    if (pid == 0) {
        auto db = Database::open(file, Database::Mode::OpenExisting);
        _exit(db && db->exec(sql, params) ? 0 : 1);
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           QFile::exists(file + "-wal");
}

// Another program's work beside a session: a commit, its WAL written into the file, and another
// commit, which begins the WAL anew with no record of the program's.
bool anotherProgram(const QString& file, int run) {
    sqlite3* other = nullptr;
    const QString sql = QString(
                            "UPDATE articolo SET przart = przart + 0.001 WHERE rowid = %1; "
                            "PRAGMA wal_checkpoint(PASSIVE); "
                            "UPDATE articolo SET przart = przart + 0.001 WHERE rowid = %2")
                            .arg(run + 10)
                            .arg(run + 20);
    const bool ok =
        sqlite3_open_v2(QFile::encodeName(file).constData(), &other, SQLITE_OPEN_READWRITE,
                        "unix") == SQLITE_OK &&
        sqlite3_exec(other, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(other);
    return ok;
}

bool openOnce(const QString& file) {
    QString error;
    const bool ok = Database::open(file, Database::Mode::OpenExisting, &error).has_value();
    if (!ok) std::fprintf(stderr, "%s\n", qPrintable(error));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    // the records of the WALs kept aside with this run, not in the user's state folder
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    const bench::Store store;
    if (!store.db()) return 1;
    const double filled = timed([&] { return bench::fillStoreArticles(*store.db()); });
    const QString file = store.db()->file();
    Database::closeAll();
    std::printf(
        "cores: %d; database filled in %.0f ms (%d articles, %d EAN codes), %.1f MB; %d "
        "runs\n",
        QThread::idealThreadCount(), filled, bench::kStoreArticles, bench::kStoreEans,
        QFile(file).size() / 1e6, runs);

    std::vector<double> clean, unclean, afterLoad, integrity, firstCommit, noRecord, inSession,
        endOwn, endBeside;
    double walSize = 0;
    for (int run = 0; run < runs; ++run) {
        Database::closeAll();
        clean.push_back(timed([&] { return openOnce(file); }));
        // the first commit of a session begins a WAL: its record reads every page of the file
        firstCommit.push_back(timed([&] {
            return Database::open(file, Database::Mode::OpenExisting)
                ->exec("UPDATE articolo SET przart = przart + 0.001 WHERE rowid = ?", {run + 1});
        }));
        Database::closeAll();
        // a session beside another program's work: the next turn to the file checks the two
        {
            auto session = Database::open(file, Database::Mode::OpenExisting);
            if (!session ||
                !session->exec("UPDATE articolo SET przart = przart + 0.001 WHERE rowid = ?",
                               {run + 1}) ||
                !anotherProgram(file, run))
                return 1;
            inSession.push_back(timed([&] { return openOnce(file); }));
        }
        Database::closeAll();
        // the program's end: the last turn to the file, then the close writes the WAL into it
        const auto end = [&] {
            Database::closeAll();
            return !QFile::exists(file + "-wal");
        };
        for (const bool beside : {false, true}) {
            auto session = Database::open(file, Database::Mode::OpenExisting);
            if (!session ||
                !session->exec("UPDATE articolo SET przart = przart + 0.001 WHERE rowid = ?",
                               {run + 30}) ||
                (beside && !anotherProgram(file, run + 100)))
                return 1;
            (beside ? endBeside : endOwn).push_back(timed(end));
        }
        // one order line written, the program dead
        if (!dieAfter(file,
                      "INSERT INTO movimenti (bannoc, bnumer, bns, articoli) VALUES (2024, ?, 1, "
                      "100000)",
                      {run + 1}))
            return 1;
        unclean.push_back(timed([&] { return openOnce(file); }));
        integrity.push_back(timed([&] {
            return Database::open(file, Database::Mode::OpenExisting)
                       ->scalar("PRAGMA integrity_check")
                       .toString() == "ok";
        }));
        // the same, with no record of the WAL left (another computer, the records lost)
        if (!dieAfter(file,
                      "INSERT INTO movimenti (bannoc, bnumer, bns, articoli) VALUES (2025, ?, 1, "
                      "100000)",
                      {run + 1}))
            return 1;
        QFile::remove(platform::walorigin::recordFile(file));
        QDir(platform::walorigin::stateRecordFolder()).removeRecursively();
        noRecord.push_back(timed([&] { return openOnce(file); }));
        // every price changed by a load, the program dead once it committed
        if (!dieAfter(file, "UPDATE articolo SET przart = przart + 0.001")) return 1;
        walSize = QFile(file + "-wal").size() / 1e6;
        afterLoad.push_back(timed([&] { return openOnce(file); }));
    }
    Database::closeAll();
    std::printf("median ms: open after a clean end %.1f\n", median(clean));
    std::printf("median ms: the first commit of a session %.1f\n", median(firstCommit));
    std::printf("median ms: open after an unclean end, with the check %.1f\n", median(unclean));
    std::printf("ratio: open after an unclean end to open after a clean end %.1f\n",
                median(unclean) / median(clean));
    std::printf("median ms: open after an unclean end that left a WAL of %.1f MB (a load) %.1f\n",
                walSize, median(afterLoad));
    std::printf("median ms: PRAGMA integrity_check of the same file, for comparison %.1f\n",
                median(integrity));
    std::printf(
        "median ms: open after an unclean end with no record of the WAL (the full check) "
        "%.1f\n",
        median(noRecord));
    std::printf(
        "median ms: a turn to the file in a session after another program began its WAL anew "
        "(the full check) %.1f\n",
        median(inSession));
    std::printf("median ms: the program's end after its own commit %.1f\n", median(endOwn));
    std::printf(
        "median ms: the program's end after another program began its WAL anew (the last turn's "
        "full check, then the close) %.1f\n",
        median(endBeside));
    return 0;
}
