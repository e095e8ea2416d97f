// The distribution centre's price-list load over a seeded database, and the reader under it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "common/context.h"
#include "common/db.h"
#include "downloads/articlefile.h"
#include "downloads/articleload.h"
#include "downloads/pricelist_fixture.h"
#include "platform/paths.h"
#include "support/fixture.h"

using namespace testing_go;
using downloads::LoadResult;

namespace {

// Database seeded with a previous list; the file path is the name used for list "01".
class PriceListLoad : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        auto opened = db::main();
        ASSERT_TRUE(opened);
        db.emplace(*opened);
        seedPreviousList(*db);
        file = native("\\omba\\lisquar.txt");
    }
    // Each load reports through the fixture's recorders so tests can check status texts, the count
    // call and progress positions.
    downloads::LoadOutcome load(const QString& listino = "01") {
        return downloads::loadArticleFile(*db, file, downloads::centreLayout(), listino,
                                          observer());
    }
    // The three callbacks, in the observer's field order, append status texts, count calls of the
    // second callback and record progress positions.
    downloads::LoadObserver observer() {
        return {[this](const QString& t) { texts << t; }, [this] { ++counted; },
                [this](int p) { positions << p; }};
    }

    std::optional<platform::Database> db;
    QString file;
    QStringList texts;
    int counted = 0;
    QList<int> positions;
};

// Each case is read as a one-line file: price text is read in thousandths, rounded half to even
// and stored ten times larger, so "1123" gives raw 11230 (1.123) and "12.5" gives 12 thousandths,
// raw 120.
TEST(ArticleFile, FieldsOfACentreLine) {
    struct Case {
        const char* name;
        QByteArray line;
        bool kept;
        qint32 code;
        qint16 iva;
        qint64 raw;  // price in ten-thousandths
        QString ean;
    };
    // Lines written by listLine with four fields read VAT 22, while the bare line "7" reads blanks
    // for everything after the code, so VAT 0, price 0 and a blank EAN.
    const Case cases[] = {
        {"zeros before the code", listLine({"000012345", "X", "1123", "8000000001000"}), true,
         12345, 22, 11230, "8000000001000"},
        {"blanks after the code", listLine({"12345    ", "X", "1", "1"}), true, 12345, 22, 10,
         "1            "},
        {"letters in the code", listLine({"12A45", "X", "1", "1"}), false, 0, 0, 0, {}},
        {"blank inside the code", listLine({"12 45", "X", "1", "1"}), false, 0, 0, 0, {}},
        {"decimal code", listLine({"12.5", "X", "1", "1"}), false, 0, 0, 0, {}},
        {"price half rounds to even, down", listLine({"1", "X", "   12.5", ""}), true, 1, 22, 120,
         QString(13, ' ')},
        {"price half rounds to even, up", listLine({"1", "X", "   13.5", ""}), true, 1, 22, 140,
         QString(13, ' ')},
        {"VAT half rounds to even", listLine({"1", "X", "1", "", ".5"}), true, 1, 0, 10,
         QString(13, ' ')},
        {"VAT with a point", listLine({"1", "X", "1", "", "4."}), true, 1, 4, 10, QString(13, ' ')},
        {"short line reads blanks", QByteArray("7"), true, 7, 0, 0, QString(13, ' ')},
        {"EAN kept as it stands", listLine({"1", "X", "1", "  80012345"}), true, 1, 22, 10,
         "  80012345   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = downloads::readArticleFile(c.line + "\r\n", downloads::centreLayout());
        // A line whose code is refused is still counted in lines but gives no record.
        EXPECT_EQ(file.lines, 1);
        ASSERT_EQ(file.records.size(), c.kept ? 1 : 0);
        if (!c.kept) continue;
        const auto& r = file.records.first();
        EXPECT_EQ(r.codart, c.code);
        EXPECT_EQ(r.ivart, c.iva);
        EXPECT_EQ(r.przart.raw(), c.raw);
        EXPECT_EQ(r.ean, c.ean);
    }
}

// Found by fuzzing: a price column in E notation read as 2e24 thousandths, past any currency.
TEST(ArticleFile, PriceBeyondACurrencyRefusesTheFileAtItsLine) {
    // E and D exponents are both read, as is a negative value.
    for (const QByteArray& price :
         {QByteArray("  2E024"), QByteArray("   9e99"), QByteArray("-9D18  ")}) {
        SCOPED_TRACE(price.constData());
        const auto file = downloads::readArticleFile(
            listFile({listLine({"1", "X", "1", ""}),
                      listLine({"2", "X", QString::fromLatin1(price), ""})}),
            downloads::centreLayout());
        EXPECT_TRUE(file.records.isEmpty());
        EXPECT_EQ(file.error,
                  QStringLiteral("riga 2: prezzo \"%1\" non valido").arg(price.trimmed()));
    }
    // E notation within what a currency holds is still a price
    const auto file =
        downloads::readArticleFile(listLine({"1", "X", "  9e14", ""}), downloads::centreLayout());
    ASSERT_EQ(file.records.size(), 1);
    // 9e14 thousandths is 9e15 ten-thousandths, still inside the currency range, so it is
    // accepted.
    EXPECT_EQ(file.records[0].przart.raw(), 9'000'000'000'000'000);
    EXPECT_TRUE(file.error.isEmpty());
}

// With padNumericEan an all-digit EAN is trimmed and zero-filled to 13 on the left; a code with a
// letter stays as written, blank-filled on the right, and a blank EAN stays blank.
TEST(ArticleFile, NumericEanPaddedWhenTheLayoutSaysSo) {
    downloads::ArticleLayout layout = downloads::centreLayout();
    layout.padNumericEan = true;
    const auto file = downloads::readArticleFile(
        listFile({listLine({"1", "X", "1", "     80012345"}), listLine({"2", "X", "1", "80012A45"}),
                  listLine({"3", "X", "1", ""})}),
        layout);
    ASSERT_EQ(file.records.size(), 3);
    EXPECT_EQ(file.records[0].ean, "0000080012345");
    EXPECT_EQ(file.records[1].ean, "80012A45     ");
    EXPECT_EQ(file.records[2].ean, QString(13, ' '));
}

// The change is (after − before) / before × 100: 1 to 1.123 gives 12.3, and 0.001 to 9.999 gives
// 999800.
TEST(ArticleFile, PercentOfAChangeIgnoresTheLocale) {
    using num::Currency;
    struct Case {
        double before, after, perc;
    };
    for (const Case& c : {Case{1.0, 1.123, 12.3}, Case{1.0, 0.95, -5}, Case{1.0, 0.997, -0.3},
                          Case{0.081, 0.091, 12.345}, Case{0.001, 9.999, 999800}}) {
        SCOPED_TRACE(c.after);
        EXPECT_DOUBLE_EQ(
            downloads::changePercent(Currency::fromDouble(c.before), Currency::fromDouble(c.after)),
            c.perc);
    }
}

// Only lists "01" and "33" have a file; any other code, empty included, gives an empty name.
TEST(ArticleFile, ListFileByPriceListCode) {
    EXPECT_EQ(downloads::priceListFileName("01"), "lisquar.txt");
    EXPECT_EQ(downloads::priceListFileName("33"), "agelisquar.txt");
    EXPECT_EQ(downloads::priceListFileName("02"), "");
    EXPECT_EQ(downloads::priceListFileName(""), "");
}

// After a load the articles are the file's, with descriptions padded to 30 characters and the
// second and third description fields at 20 and 35.
TEST_F(PriceListLoad, RebuildsTheArticleTables) {
    writeFile(file, fixtureList());
    ASSERT_EQ(load().result, LoadResult::Loaded);

    EXPECT_EQ(
        rows(
            *db,
            "SELECT codart, trim(desart), przart, ea1art, fl3art, tipges, marchio, codrep, przpub, "
            "Colli, umart, umalt, ivart, length(dessot), length(desfor) FROM articolo ORDER BY "
            "codart"),
        QStringList({
            "100|ACQUA|1.123|8000000001000|Si|M||0|0|~|CT||22|20|35",
            "101|BIRRA|2.5|8000000001010|Si|M||0|0|~|CT|PZ|22|20|35",  // reset, umalt kept
            "102|PASTA|0.8|8000000001020|Si|M||0|0|~|CT||4|20|35",
            "104|OLIO|0.997|8000000001040|Si|M||0|0|~|CT||22|20|35",
            "105|CAFFE|3.3|8000000001051|Si|M||0|0|~|CT||22|20|35",
            "106|LATTE|1.2|8000000001060|Si|M||0|0|~|CT||22|20|35",
            "200|CAFFÈ|4.5|8000000002000|Si|M||0|0|~|CT|~|22|20|35",
            "201|TONNO|0.012|8000000002010|Si|M||0|0|~|CT|~|10|20|35",
            "202|TONNO BIS|0.014|8000000002010|Si|M||0|0|~|CT|~|0|20|35",
            "203|SFUSO A|1|             |Si|M||0|0|~|CT|~|22|20|35",
            "204|SFUSO B|2|             |Si|M||0|0|~|CT|~|22|20|35",
            "205|SALE GROSSO|0.35|8000000002050|Si|M||0|0|~|CT|~|22|20|35",
        }));
    EXPECT_EQ(rows(*db, "SELECT desart FROM articolo WHERE codart = 200"),
              QStringList{QString("CAFFÈ").leftJustified(30)});
    // An EAN shared by two articles or blank for two is written once, for the first article (201,
    // 203).
    EXPECT_EQ(rows(*db, "SELECT eanare, codare, statoe FROM codean ORDER BY eanare"),
              QStringList({"             |203|", "8000000001000|100|", "8000000001010|101|",
                           "8000000001020|102|", "8000000001040|104|", "8000000001050|105|",
                           "8000000001051|105|", "8000000001060|106|", "8000000002000|200|",
                           "8000000002010|201|", "8000000002050|205|"}));
    // A new article gets old price 0 and 100 percent, while article 102, which existed at price 0,
    // gets no percentage.
    EXPECT_EQ(
        rows(*db,
             "SELECT codart, przart, przvec, perc, trim(desart), fl3art, tipges, tipart, umart "
             "FROM variazioni ORDER BY codart"),
        QStringList({
            "100|1.123|1|12.3|ACQUA|Si|M|S|CT",
            "102|0.8|0|~|PASTA|Si|M|S|CT",  // old price 0: no percentage
            "104|0.997|1|-0.3|OLIO|Si|M|S|CT",
            "105|3.3|3|10|CAFFE|Si|M|S|CT",  // same price, then another
            "106|1.2|1|20|LATTE|Si|M|S|CT",  // two prices: one row, the last price
            "200|4.5|0|100|CAFFÈ|Si|M|S|CT",
            "201|0.012|0|100|TONNO|Si|M|S|CT",
            "202|0.014|0|100|TONNO BIS|Si|M|S|CT",
            "203|1|0|100|SFUSO A|Si|M|S|CT",
            "204|2|0|100|SFUSO B|Si|M|S|CT",
            "205|0.35|0|100|SALE GROSSO|Si|M|S|CT",
        }));
    // Loading list "01" dates only list 01; list 33 keeps its earlier dates.
    EXPECT_EQ(rows(*db, "SELECT codlis, note, datafine FROM listini ORDER BY codlis"),
              QStringList({"01|01/03/2024|31/03/2024", "33|01/01/2024|31/01/2024"}));
    // The list file is deleted only after a successful load; the refusing and failing tests find
    // it still there.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(texts, QStringList({downloads::status::checking, downloads::status::updatingArticles,
                                  downloads::status::updatingList, downloads::status::cleaning,
                                  downloads::status::cleaned, downloads::status::done}));
}

TEST_F(PriceListLoad, DatesOnlyTheStoreList) {
    writeFile(file, fixtureList());
    ASSERT_EQ(load("33").result, LoadResult::Loaded);
    EXPECT_EQ(rows(*db, "SELECT codlis, note, datafine FROM listini ORDER BY codlis"),
              QStringList({"01|01/01/2024|31/01/2024", "33|01/03/2024|31/03/2024"}));
}

// Each refused file must leave the tables as in the snapshot and the file in place, ending with
// the failed status.
TEST_F(PriceListLoad, RefusedFilesChangeNothing) {
    const QStringList before = snapshot(*db);
    struct Case {
        const char* name;
        QByteArray content;
    };
    for (const Case& c :
         {Case{"empty", ""}, Case{"blank lines", "\r\n\r\n"},
          Case{"no article code",
               listFile({"LISTINO CEDI", listLine({"ABC", "X", "1", "1"}), "FINE"})}}) {
        SCOPED_TRACE(c.name);
        // Texts are cleared so that last() is the status of this case alone.
        texts.clear();
        writeFile(file, c.content);
        EXPECT_EQ(load().result, LoadResult::Empty);
        EXPECT_EQ(snapshot(*db), before);
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_EQ(texts.last(), downloads::status::failed);
    }
}

// A price that cannot be read fails the load before anything is written.
TEST_F(PriceListLoad, AnUnreadablePriceFailsTheLoadNamingTheLine) {
    const QStringList before = snapshot(*db);
    writeFile(file, listFile({listLine({"100", "ACQUA", "1123", ""}),
                              listLine({"101", "BIRRA", "  2E024", ""})}));
    const auto outcome = load();
    EXPECT_EQ(outcome.result, LoadResult::Failed);
    EXPECT_TRUE(outcome.error.contains("riga 2: prezzo \"2E024\" non valido"))
        << outcome.error.toStdString();
    EXPECT_EQ(snapshot(*db), before);
}

// The trigger makes every variazioni insert abort, so the load fails after the article changes
// have begun and all of them must be undone.
TEST_F(PriceListLoad, AFailedWriteRollsEverythingBack) {
    ASSERT_TRUE(
        db->exec("CREATE TRIGGER refuse BEFORE INSERT ON variazioni BEGIN SELECT RAISE(ABORT, "
                 "'rifiutato'); END"));
    const QStringList before = snapshot(*db);
    writeFile(file, fixtureList());
    const auto outcome = load();
    EXPECT_EQ(outcome.result, LoadResult::Failed);
    EXPECT_TRUE(outcome.error.contains("rifiutato"));
    EXPECT_EQ(snapshot(*db), before);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(texts.last().startsWith(downloads::status::rolledBack));
}

// A 300-line file checks the progress callback and the single call of the count callback.
TEST_F(PriceListLoad, ProgressMovesAndRestarts) {
    QList<QByteArray> lines;
    for (int i = 1; i <= 300; ++i)
        lines << listLine({QString::number(i), "X", "1000", QString::number(i)});
    writeFile(file, listFile(lines));
    ASSERT_EQ(load().result, LoadResult::Loaded);
    EXPECT_EQ(counted, 1);
    // 300 lines: a step of 66.6667, so the record pass ends just below the top
    EXPECT_GE(positions.size(), 300);
    const int top = *std::max_element(positions.begin(), positions.end());
    EXPECT_GT(top, 19900);
    EXPECT_LE(top, downloads::kProgressTop);
}

}  // namespace
