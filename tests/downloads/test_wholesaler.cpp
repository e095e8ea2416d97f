// The wholesaler's dated files: names, the A, T and X passes and the price changes of a run.
#include <gtest/gtest.h>

#include <QFile>

#include "common/db.h"
#include "downloads/pricelist_fixture.h"
#include "downloads/wholesaler_fixture.h"
#include "downloads/wholesalerfiles.h"
#include "downloads/wholesalerload.h"
#include "support/fixture.h"

using namespace testing_go;
namespace w = downloads::wholesaler;
namespace st = downloads::status;

namespace {

// The local name drops the leading zero of a one-digit month and of a one-digit day, so 5 March
// 2021 gives A20210305.TXT remotely but A2021035.TXT locally. When month and day both have two
// digits, as on 15 November 2021, the two names are the same. dayOfLocalName must read the
// shortened form back to the same date.
TEST(WholesalerNames, LocalDayHasNoLeadingZero) {
    const struct {
        QDate day;
        char letter;
        const char* remote;
        const char* local;
    } cases[] = {
        {QDate(2021, 3, 5), 'A', "A20210305.TXT", "A2021035.TXT"},
        {QDate(2021, 11, 15), 'X', "X20211115.TXT", "X20211115.TXT"},
        {QDate(2020, 9, 5), 'T', "T20200905.TXT", "T2020095.TXT"},
        {QDate(2024, 1, 31), 'O', "O20240131.TXT", "O20240131.TXT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(w::remoteName(c.letter, c.day), c.remote);
        EXPECT_EQ(w::localName(c.letter, c.day), c.local);
        // The local name is streamed so a failure names its case, since one test runs every row.
        EXPECT_EQ(w::dayOfLocalName(c.letter, c.local), c.day) << c.local;
    }
}

// Letter case and extension case do not matter, but the digit count does. Seven digits (A2021035)
// and eight digits (X20210305) pass, while six (A202103) and nine (A202103051) are refused. B is
// refused where A, O, T and X pass, and any extra suffix, or .dat, makes the name undated.
TEST(WholesalerNames, OnlyDatedCopiesCountAsDated) {
    const struct {
        const char* name;
        bool dated;
    } cases[] = {
        {"A2021035.TXT", true},      {"a20211115.txt", true},    {"O2024111.Txt", true},
        {"T2021035.txt", true},      {"X20210305.TXT", true},    {"agelisquar.txt", false},
        {"abiproquar.txt", false},   {"abiprolirta.txt", false}, {"totfatture.txt", false},
        {"A202103.txt", false},      {"A202103051.txt", false},  {"B2021035.txt", false},
        {"A2021035.txt.bak", false}, {"A2021035.dat", false},
    };
    for (const auto& c : cases) EXPECT_EQ(w::isDatedName(c.name), c.dated) << c.name;
}

TEST(WholesalerFiles, EanAndPriceColumns) {
    // lines (6) is larger than the five records expected, so at least one line read gives no
    // record. Codes and EANs come back as text, which keeps the leading zeros and the blank-padded
    // ABC.
    const auto eans = w::readEanFile(fixtureEans());
    EXPECT_EQ(eans.lines, 6);
    QStringList read;
    for (const auto& e : eans.records) read << QString("%1 %2").arg(e.codart).arg(e.ean);
    EXPECT_EQ(read, QStringList({"400 0008001234567", "12345 8000000012345", "200 0000080012345",
                                 "777 8000000000777", "500 ABC          "}));

    const auto prices = w::readPriceFile(fixturePrices());
    EXPECT_EQ(prices.lines, 7);
    read.clear();
    for (const auto& p : prices.records)
        read << QString("%1 %2 %3").arg(p.codart).arg(p.przart.toDouble()).arg(p.przpub);
    EXPECT_EQ(read, QStringList(
                        {"12345 1.25 1.99", "200 1.99 0", "400 1.25 1.99", "500 0 0", "888 5 6"}));
}

// Each test starts from the seeded articles and the three files of 5 March 2021, written under
// omba in the articles, eans, prices order of WholesalerFiles.
class WholesalerLoad : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        auto opened = db::main();
        ASSERT_TRUE(opened);
        db.emplace(*opened);
        seedWholesalerArticles(*db);
        files = {native("\\omba\\A2021035.TXT"), native("\\omba\\T2021035.TXT"),
                 native("\\omba\\X2021035.TXT")};
        writeFile(files.articles, fixtureArticles());
        writeFile(files.eans, fixtureEans());
        writeFile(files.prices, fixturePrices());
        // The snapshot is taken after seeding and writing the files, so every failing run can be
        // compared with it.
        before = snapshot(*db);
    }
    // Every status text and progress position the load reports is kept for the checks, and "01" is
    // the price list passed to it.
    downloads::WholesalerOutcome run() {
        downloads::LoadObserver o;
        o.status = [this](const QString& t) { texts << t; };
        o.progress = [this](int p) { positions << p; };
        return downloads::loadWholesalerFiles(*db, files, "01", o);
    }
    std::optional<platform::Database> db;
    downloads::WholesalerFiles files;
    QStringList before;
    QStringList texts;
    QList<int> positions;
};

TEST_F(WholesalerLoad, ArticlesEansPricesAndTheirChanges) {
    ASSERT_EQ(run().result, downloads::WholesalerResult::Loaded);
    // In these rows tipoff is L exactly where the new przart is above zero: 200, 400 and 12345.
    // 500 is priced 0 and 300 is absent from the price file, and both keep an empty tipoff. 888
    // appears only in the price file and 777 only in the EAN file, and neither adds an article.
    EXPECT_EQ(rows(*db,
                   "SELECT codart, trim(desart), ea1art, ivart, imbart, przart, przpub, "
                   "przoff, tipoff, fl3art FROM articolo ORDER BY codart"),
              QStringList({"200|ACQUA NATURALE|0000080012345|22|6|1.99|0|0|L|Si",
                           "300|OLIO EXTRAVERGINE|80000000A0300|10|6|0|0|0||Si",
                           "400|TONNO|             |4|12|1.25|1.99|0|L|Si",
                           "500|SALE FINO|8000000000500|22|6|0|0|0||Si",
                           "12345|BISCOTTI FROLLINI|8000000012345|22|6|1.25|1.99|0|L|Si"}));
    // The first five rows hold each article's own EAN, and the last three are the T file's codes
    // not already present. The file's 8000000012345 and 0000080012345 are not added twice, and 777
    // gets a row though it has no article. Below, perc is (new − old) / old × 100 to two places:
    // (1.25 − 4.5) / 4.5 × 100 = −72.22, and 300 going from 2 to 0 gives −100.
    EXPECT_EQ(rows(*db, "SELECT eanare, codare, statoe FROM codean ORDER BY rowid"),
              QStringList({"8000000012345|12345|", "0000080012345|200|", "80000000A0300|300|",
                           "             |400|", "8000000000500|500|", "0008001234567|400|",
                           "8000000000777|777|", "ABC          |500|"}));
    // the price before the run against the price after it: no -100 % rows for every article
    EXPECT_EQ(rows(*db,
                   "SELECT codart, przvec, przart, perc, trim(desart), umart, fl3art "
                   "FROM variazioni ORDER BY rowid"),
              QStringList({"12345|4.5|1.25|-72.22|BISCOTTI FROLLINI|CT|Si",
                           "300|2|0|-100|OLIO EXTRAVERGINE|CT|Si", "400|0|1.25|100|TONNO|CT|Si"}));
    // The list row is dated over the month of the files' day: files of 5 March 2021 give
    // 01/03/2021 to 31/03/2021.
    EXPECT_EQ(rows(*db, "SELECT note, datafine FROM listini"),
              QStringList({"01/03/2021|31/03/2021"}));
    // After a load only the A file is removed; the T and X files stay in omba.
    EXPECT_FALSE(QFile::exists(files.articles));
    EXPECT_TRUE(QFile::exists(files.eans));
    EXPECT_TRUE(QFile::exists(files.prices));
    // otherEans is reported twice. The kill test counts on this, taking the second one as the
    // start of the price pass.
    EXPECT_EQ(texts, QStringList({st::checking, st::updatingArticles, st::updatingList,
                                  st::cleaning, st::cleaned, st::otherEans, st::otherEans}));
    for (int p : positions) EXPECT_TRUE(p >= 0 && p <= downloads::kProgressTop) << p;
}

// With the old price at 0 a change row is still written, but perc comes out as ~ rather than a
// percentage.
TEST_F(WholesalerLoad, OldPriceZeroGetsAChangeWithoutPercentage) {
    ASSERT_TRUE(db->exec("UPDATE articolo SET przart = 0 WHERE codart = 12345"));
    ASSERT_EQ(run().result, downloads::WholesalerResult::Loaded);
    EXPECT_EQ(rows(*db, "SELECT przvec, przart, perc FROM variazioni WHERE codart = 12345"),
              QStringList({"0|1.25|~"}));
}

TEST_F(WholesalerLoad, AMissingFileOfTheDayChangesNothing) {
    // Each file is removed in turn. Each time the run ends as Missing, names only that file,
    // reports only failed and leaves the tables as snapshotted. The file is written back before
    // the next round, so one file is missing at a time.
    for (const QString* missing : {&files.articles, &files.eans, &files.prices}) {
        const QByteArray kept = readFile(*missing);
        QFile::remove(*missing);
        texts.clear();
        const auto outcome = run();
        EXPECT_EQ(outcome.result, downloads::WholesalerResult::Missing);
        EXPECT_EQ(outcome.missing, QStringList{*missing});
        EXPECT_EQ(texts, QStringList{st::failed});
        EXPECT_EQ(snapshot(*db), before);
        writeFile(*missing, kept);
    }
    QFile::remove(files.eans);
    QFile::remove(files.prices);
    // With two files gone, both are reported in eans, prices order. The A file stays, since it is
    // removed only after a load.
    EXPECT_EQ(run().missing, QStringList({files.eans, files.prices}));
    EXPECT_TRUE(QFile::exists(files.articles));
}

TEST_F(WholesalerLoad, ArticleFileWithoutCodesIsRefused) {
    // An empty file and a file with lines but no article code both give Empty, not Missing. The
    // tables are untouched and the A file is kept.
    for (const QByteArray& content :
         {QByteArray(), QByteArray("TESTATA\r\n\r\nCODICE ERRATO\r\n")}) {
        writeFile(files.articles, content);
        EXPECT_EQ(run().result, downloads::WholesalerResult::Empty);
        EXPECT_EQ(texts.last(), st::failed);
        EXPECT_EQ(snapshot(*db), before);
        EXPECT_TRUE(QFile::exists(files.articles));
    }
}

TEST_F(WholesalerLoad, AFailedWriteInTheLastPassRollsEverythingBack) {
    // The trigger aborts the first insert into variazioni, after articles and EANs have been
    // written. The equal snapshot shows those earlier writes were undone too, and the trigger's
    // message reaches outcome.error.
    ASSERT_TRUE(
        db->exec("CREATE TRIGGER refuse BEFORE INSERT ON variazioni "
                 "BEGIN SELECT RAISE(ABORT, 'variazioni bloccata'); END"));
    const auto outcome = run();
    EXPECT_EQ(outcome.result, downloads::WholesalerResult::Failed);
    EXPECT_TRUE(outcome.error.contains("variazioni bloccata")) << outcome.error.toStdString();
    EXPECT_TRUE(texts.last().startsWith(st::rolledBack));
    EXPECT_EQ(snapshot(*db), before);
    EXPECT_TRUE(QFile::exists(files.articles));
}

}  // namespace
