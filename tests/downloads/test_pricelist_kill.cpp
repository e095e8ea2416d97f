// A price-list load killed half-way leaves the tables as they were: the load runs in a child
// process (this test program again, running the helper below) that is killed with SIGKILL.
#include <gtest/gtest.h>

#include <QFile>

#include "common/context.h"
#include "common/db.h"
#include "downloads/articleload.h"
#include "downloads/pricelist_fixture.h"
#include "platform/paths.h"
#include "support/fixture.h"
#include "support/kill_harness.h"

using namespace testing_go;

namespace {

constexpr int kLines = 50000;

QString listPath() { return platform::paths::native("\\omba\\lisquar.txt"); }

// Run only by the test below, in a child process: loads the list and stops dead past half of it.
TEST(PriceListKillChild, DISABLED_LoadUntilHalf) {
    const QString root = killChildRoot();
    if (root.isEmpty()) GTEST_SKIP();
    platform::paths::setRoot(root);
    resetContext();
    auto db = db::main();
    ASSERT_TRUE(db);
    downloads::LoadObserver observer;
    observer.progress = [](int position) {
        if (position > downloads::kProgressTop / 2) waitForTheKill();
    };
    downloads::loadArticleFile(*db, listPath(), downloads::centreLayout(), "01", observer);
    FAIL() << "the load was not killed";
}

class PriceListKill : public RootTest {};

TEST_F(PriceListKill, KilledLoadLeavesTheTablesWhole) {
    QList<QByteArray> lines;
    for (int i = 1; i <= kLines; ++i)
        lines << listLine({QString::number(100000 + i), QString("ARTICOLO %1").arg(i),
                           QString::number(1000 + i % 977),
                           QString("80%1").arg(i, 11, 10, QChar('0'))});
    writeFile(listPath(), listFile(lines));
    auto db = reopenAfterKilledLoad("PriceListKillChild.DISABLED_LoadUntilHalf", root(),
                                    seedPreviousList);
    ASSERT_TRUE(db);
    EXPECT_TRUE(QFile::exists(listPath()));

    ASSERT_EQ(
        downloads::loadArticleFile(*db, listPath(), downloads::centreLayout(), "01", {}).result,
        downloads::LoadResult::Loaded);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM articolo").toInt(), kLines);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM codean").toInt(), kLines);
    EXPECT_FALSE(QFile::exists(listPath()));
}

}  // namespace
