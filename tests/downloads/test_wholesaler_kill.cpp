// A wholesaler run killed in its last pass leaves every table as it was.
#include <gtest/gtest.h>

#include <QFile>

#include "common/context.h"
#include "common/db.h"
#include "downloads/pricelist_fixture.h"
#include "downloads/wholesaler_fixture.h"
#include "downloads/wholesalerload.h"
#include "platform/paths.h"
#include "support/fixture.h"
#include "support/kill_harness.h"

using namespace testing_go;

namespace {

// kLines sets the lines of each of the three files and the row counts checked after the second
// load.
constexpr int kLines = 20000;

// These are the same three omba paths as the other wholesaler test, in articles, eans, prices
// order.
downloads::WholesalerFiles files() {
    auto path = [](const char* name) {
        return platform::paths::native(QString("\\omba\\") + name);
    };
    return {path("A2021035.TXT"), path("T2021035.TXT"), path("X2021035.TXT")};
}

// Run only by the test below, in a child process: stops dead half-way through the price pass.
TEST(WholesalerKillChild, DISABLED_LoadUntilHalfOfThePrices) {
    const QString root = killChildRoot();
    if (root.isEmpty()) GTEST_SKIP();
    platform::paths::setRoot(root);
    resetContext();
    auto db = db::main();
    ASSERT_TRUE(db);
    // passes counts the otherEans texts. A run reports that text twice, so passes == 2 together
    // with a progress position past half of kProgressTop stops the child inside the price pass.
    int passes = 0;
    downloads::LoadObserver observer;
    observer.status = [&](const QString& text) {
        if (text == downloads::status::otherEans) ++passes;
    };
    observer.progress = [&](int position) {
        if (passes == 2 && position > downloads::kProgressTop / 2) waitForTheKill();
    };
    downloads::loadWholesalerFiles(*db, files(), "01", observer);
    // This line is reached only if the load returns, which a killed child never does.
    FAIL() << "the load was not killed";
}

class WholesalerKill : public RootTest {};

TEST_F(WholesalerKill, KilledRunLeavesTheTablesWhole) {
    QList<QByteArray> a, t, x;
    // Codes run from 100001 to 120000. The A file's EAN is 80 followed by i padded to 11 digits,
    // so i = 7 gives 8000000000007. The T file uses 81 the same way, and list prices cycle through
    // 100 + i % 977.
    for (int i = 1; i <= kLines; ++i) {
        const QString code = QString::number(100000 + i);
        a << articleLine(code, QString("ARTICOLO %1").arg(i),
                         QString("80%1").arg(i, 11, 10, QChar('0')));
        t << eanLine(code, QString("81%1").arg(i, 11, 10, QChar('0')));
        x << priceLine(code, QString::number(100 + i % 977), "0000000000250");
    }
    writeFile(files().articles, listFile(a));
    writeFile(files().eans, listFile(t));
    writeFile(files().prices, listFile(x));
    auto db = reopenAfterKilledLoad("WholesalerKillChild.DISABLED_LoadUntilHalfOfThePrices", root(),
                                    seedWholesalerArticles);
    ASSERT_TRUE(db);
    // The A file is still there after the kill, since it is removed only when a load ends.
    EXPECT_TRUE(QFile::exists(files().articles));

    // A clean load over the same files must still succeed. It must end with one article, two EANs
    // and one change row per line.
    ASSERT_EQ(downloads::loadWholesalerFiles(*db, files(), "01", {}).result,
              downloads::WholesalerResult::Loaded);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM articolo").toInt(), kLines);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM codean").toInt(), 2 * kLines);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM variazioni").toInt(), kLines);
}

}  // namespace
