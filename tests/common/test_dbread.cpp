// The read transaction of an import: a COMMIT that SQLite refuses reaches the caller.
#include <gtest/gtest.h>

#include "common/dbread.h"
#include "support/articles_data.h"
#include "support/fixture.h"

namespace {

class ReadBatch : public testing_go::RootTest {};

TEST_F(ReadBatch, ACommitRefusedIsAFailureThatNamesTheReason) {
    const platform::Database db = articles_test::mainDb();
    {
        dbread::Batch reads(db);
        EXPECT_EQ(db.scalar("SELECT 1").toInt(), 1);
        QString error;
        EXPECT_TRUE(reads.end(&error));
        EXPECT_TRUE(error.isEmpty());
        // ended once: the second end has nothing to commit
        EXPECT_TRUE(reads.end(&error));
    }
    dbread::Batch reads(db);
    // something in the reads ended the transaction beneath the batch: SQLite refuses its COMMIT
    ASSERT_TRUE(db.exec("COMMIT"));
    QString error = "kept until a failure";
    EXPECT_FALSE(reads.end(&error));
    EXPECT_TRUE(error.contains(db.file())) << error.toStdString();
    EXPECT_NE(error, "kept until a failure");
}

TEST_F(ReadBatch, InsideATransactionNothingIsBegunNorCommitted) {
    const platform::Database db = articles_test::mainDb();
    ASSERT_TRUE(db.exec("BEGIN"));
    {
        dbread::Batch reads(db);
        EXPECT_TRUE(reads.end());
    }
    // the caller's transaction is still open: its own COMMIT succeeds
    EXPECT_TRUE(db.exec("COMMIT"));
}

}  // namespace
