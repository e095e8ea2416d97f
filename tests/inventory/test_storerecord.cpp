/*
 * Checks how a store record made of fixed-width fields is read from c:\omba\datiazi.txt and split
 * into eight fields. record() builds one full record; the table test writes variants of it, or no
 * file at all, and reads them back through readStoreRecord. The second test passes the bytes
 * straight to parseStoreRecord.
 */
#include <QFile>

#include "inventory/storerecord.h"
#include "support/fixture.h"

using namespace inventory;

namespace {

class StoreRecordTest : public testing_go::RootTest {
protected:
    QString file() const { return native("c:\\omba\\datiazi.txt"); }
    // A whole record: code "12 ", two names, then fields 4 to 8.
    static QByteArray record() {
        // The widths 3 + 35 + 35 + 25 + 5 + 5 + 4 + 2 add up to 114 bytes, which the first test
        // requires to equal kStoreRecordLength.
        QByteArray r = "12 ";
        r += QByteArray("SUPERMERCATO DEL CORSO").leftJustified(35, ' ');
        r += QByteArray("VIA ROMA 1").leftJustified(35, ' ');
        r += QByteArray("CAMPO 4").leftJustified(25, ' ');
        r += "55555"
             "66666"
             "7777"
             "88";
        return r;
    }
};

TEST_F(StoreRecordTest, RecordVariants) {
    ASSERT_EQ(record().size(), kStoreRecordLength);
    QByteArray accented = record();
    accented[4] = char(0xC8);  // È in Windows-1252
    struct Case {
        const char* name;
        std::optional<QByteArray> bytes;  // nothing: no file
        QString code, first, eighth;
    };
    const QString blank35(35, ' ');
    // A record followed by a line break and more data still yields the first record's fields.
    // Anything shorter than a full record, including nothing, gives every field as blanks of its
    // width.
    const Case cases[] = {
        {"exact record", record(), "12 ", QString("SUPERMERCATO DEL CORSO").leftJustified(35),
         "88"},
        {"written as a line", record() + "\r\n" + record(), "12 ",
         QString("SUPERMERCATO DEL CORSO").leftJustified(35), "88"},
        {"byte above 127", accented, "12 ", QString("SÈPERMERCATO DEL CORSO").leftJustified(35),
         "88"},
        {"short file", record().left(100), "   ", blank35, "  "},
        {"empty file", QByteArray(), "   ", blank35, "  "},
        {"missing file", std::nullopt, "   ", blank35, "  "},
    };
    for (const Case& c : cases) {
        QFile::remove(file());
        if (c.bytes) writeFile(file(), *c.bytes);
        const StoreRecord r = readStoreRecord();
        EXPECT_EQ(r.field(1), c.code) << c.name;
        EXPECT_EQ(r.field(2), c.first) << c.name;
        EXPECT_EQ(r.field(8), c.eighth) << c.name;
        for (int i = 1; i <= 8; ++i)
            EXPECT_EQ(r.field(i).size(), storeRecordLayout()[i - 1].width) << c.name << i;
        // reading never creates the file
        EXPECT_EQ(QFile::exists(file()), c.bytes.has_value()) << c.name;
    }
}

TEST_F(StoreRecordTest, FieldsAreTakenAsStored) {
    // Trailing blanks inside each field are kept, not trimmed.
    const StoreRecord r = parseStoreRecord(record());
    EXPECT_EQ(r.field(3), QString("VIA ROMA 1").leftJustified(35));
    EXPECT_EQ(r.field(4), QString("CAMPO 4").leftJustified(25));
    EXPECT_EQ(r.field(5), "55555");
    EXPECT_EQ(r.field(6), "66666");
    EXPECT_EQ(r.field(7), "7777");
}

}  // namespace
