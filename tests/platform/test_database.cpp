/*
 * Tests a Recordset over a SQLite table whose key columns admit NULL and repeated keys. The
 * fixture creates a fresh database under the test root and fills it with four lines of one order.
 * Each test opens a Recordset with its key columns, an optional filter with bound values and an
 * order column. It then seeks, edits, adds or removes rows and checks the whole table through
 * descriptions(). Seek must tell a NULL key part from zero, and writes must touch only the row
 * under the cursor. A write to a row deleted behind the cursor must fail with an error.
 */
#include <gtest/gtest.h>

#include "platform/database.h"
#include "support/fixture.h"

using platform::Database;
using platform::Recordset;

namespace {

class RecordsetTest : public testing_go::RootTest {
protected:
    // CreateIfMissing gives every test an empty file under its own root. A failed open prints the
    // reason and stops the test before db is ever dereferenced.
    void SetUp() override {
        RootTest::SetUp();
        QString err;
        auto d = Database::open(root() + "/dati.db", Database::Mode::CreateIfMissing, &err);
        ASSERT_TRUE(d.has_value()) << err.toStdString();
        db = *d;
        // lines of one order; the first two were written without a line number
        ASSERT_TRUE(
            db->exec("CREATE TABLE righe (anno INTEGER, numero INTEGER, bns INTEGER, descr TEXT)"));
        ASSERT_TRUE(
            db->exec("INSERT INTO righe VALUES (2026, 7, NULL, 'senza numero A'), "
                     "(2026, 7, NULL, 'senza numero B'), (2026, 7, 0, 'zero'), "
                     "(2026, 7, 1, 'uno')"));
    }
    // Reads every descr in insertion order (rowid), bypassing any Recordset cursor, so a test sees
    // exactly which rows were written or removed.
    QStringList descriptions() const {
        QStringList out;
        for (const auto& r : db->all("SELECT descr FROM righe ORDER BY rowid"))
            out << r.value(0).toString();
        return out;
    }
    // Optional because a Database is only obtained from open() in SetUp; the tests dereference it
    // once SetUp's assertions have passed.
    std::optional<Database> db;
};

TEST_F(RecordsetTest, SeekTellsAnEmptyKeyFromZero) {
    // Seeking {2026, 7, 0} must land on 'zero', not on a NULL row. An invalid QVariant must match
    // the first NULL row in rowid order. A key that is absent leaves the cursor at eof.
    Recordset rs(*db, "righe", {"anno", "numero", "bns"}, "anno = ?", {2026}, "rowid");
    ASSERT_EQ(rs.recordCount(), 4);
    ASSERT_TRUE(rs.seek({2026, 7, 0}));
    EXPECT_EQ(rs.value("descr").toString(), "zero");
    ASSERT_TRUE(rs.seek({2026, 7, QVariant()}));
    EXPECT_EQ(rs.value("descr").toString(), "senza numero A");
    EXPECT_FALSE(rs.seek({2026, 7, 2}));
    EXPECT_TRUE(rs.eof());
}

TEST_F(RecordsetTest, EditAndDeleteActOnTheCurrentRowAlone) {
    Recordset rs(*db, "righe", {"anno", "numero", "bns"}, {}, {}, "rowid");
    ASSERT_TRUE(rs.seek({2026, 7, 0}));
    rs.edit();
    rs.setValue("descr", "ZERO");
    QString err;
    ASSERT_TRUE(rs.update(&err)) << err.toStdString();
    EXPECT_EQ(rs.value("descr").toString(), "ZERO");  // the cursor stays on the written row

    // the key names two rows here, as the table allows: only the current one goes
    ASSERT_TRUE(rs.seek({2026, 7, QVariant()}));
    // The seek stopped on 'senza numero A', the first of the two rows sharing the key; moveNext
    // reaches the second.
    rs.moveNext();
    ASSERT_EQ(rs.value("descr").toString(), "senza numero B");
    ASSERT_TRUE(rs.remove(&err)) << err.toStdString();
    EXPECT_EQ(rs.value("descr").toString(), "ZERO");  // on the next row, as after Delete + MoveNext
    EXPECT_EQ(descriptions(), QStringList({"senza numero A", "ZERO", "uno"}));

    // addNew with bns never set writes a NULL key part. Afterwards the count is 4: one row removed
    // and one added to the original four.
    rs.addNew();
    rs.setValue("anno", 2026);
    rs.setValue("numero", 7);
    rs.setValue("descr", "nuova");
    ASSERT_TRUE(rs.update(&err)) << err.toStdString();
    EXPECT_EQ(rs.value("descr").toString(), "nuova");
    EXPECT_EQ(rs.recordCount(), 4);
}

TEST_F(RecordsetTest, AWriteToARowThatIsGoneIsAFailure) {
    // The filter keeps the two NULL rows out, so the cursor sees only 'zero' and 'uno', ordered by
    // bns.
    Recordset rs(*db, "righe", {"anno", "numero", "bns"}, "bns IS NOT NULL", {}, "bns");
    ASSERT_TRUE(rs.seek({2026, 7, 1}));
    ASSERT_TRUE(db->exec("DELETE FROM righe WHERE bns = 1"));  // another window deleted it

    rs.edit();
    rs.setValue("descr", "cambiato");
    QString err;
    // Both update and remove must fail rather than succeed on zero rows, and the listing shows the
    // deleted row was not recreated.
    EXPECT_FALSE(rs.update(&err));
    EXPECT_TRUE(err.contains("righe")) << err.toStdString();
    err.clear();
    EXPECT_FALSE(rs.remove(&err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(descriptions(), QStringList({"senza numero A", "senza numero B", "zero"}));
}

}  // namespace
