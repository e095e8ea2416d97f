/*
 * Checks the fixed-width layouts the terminals use, one function at a time and mostly with tables
 * of cases. It covers reading Telxon count records and C8000 scan lines, forming lookup codes for
 * a new order and for an addition, building Telxon and Meteor article records, reading article
 * list fields and choosing the inventory tool from a store reference. Each row carries a name that
 * is printed on failure.
 */
#include <gtest/gtest.h>

#include "common/records.h"
#include "terminals/layouts.h"
#include "terminals/tools.h"

using namespace terminals;

TEST(TelxonCountRecord, CutsPadsAndReadsItsNumbers) {
    // Example: in 80012345678900012 the 13-byte code 8001234567890 splits into front 80012345 and
    // tail 67890, and the remaining 0012 is quantity 12. Bytes past the 17th are dropped, so
    // 80012345678900034999 reads quantity 34.
    const struct {
        const char* name;
        QByteArray line;
        const char* code;
        qint32 front, tail, quantity;
    } rows[] = {
        {"EAN", "80012345678900012", "8001234567890", 80012345, 67890, 12},
        {"15 bytes", "800123456789012", "8001234567890", 80012345, 67890, 12},
        {"longer line", "80012345678900034999", "8001234567890", 80012345, 67890, 34},
        {"article code", "0000000012345 5", "0000000012345", 0, 12345, 5},
        {"blanks in the quantity", "0000000000007 1 2", "0000000000007", 0, 7, 12},
        {"letters end the number", "00000000000071x", "0000000000007", 0, 7, 1},
        {"thirteen zeros", "00000000000000000", "0000000000000", 0, 0, 0},
        {"blank line", "", "             ", 0, 0, 0},
    };
    for (const auto& r : rows) {
        const TelxonCount t = readTelxonCount(r.line);
        EXPECT_EQ(t.record.size(), 17) << r.name;
        // The record is always exactly 17 bytes, cut or padded with blanks, and the blank line
        // becomes 13 blank code characters.
        EXPECT_EQ(t.record, r.line.left(17).leftJustified(17, ' ')) << r.name;
        EXPECT_EQ(t.code, r.code) << r.name;
        EXPECT_EQ(t.front, r.front) << r.name;
        EXPECT_EQ(t.tail, r.tail) << r.name;
        EXPECT_EQ(t.quantity, r.quantity) << r.name;
    }
}

TEST(C8000ScanLine, SplitsAtTheFirstCommaOfFortyBytes) {
    // The comma must lie within the first 40 bytes and must not be the first byte. 39 ones and a
    // comma put it at index 39 and give a 39-character code, while 40 ones push it out.
    const struct {
        const char* name;
        QByteArray line;
        bool hasCode;
        const char* code;
        qint32 quantity;
    } rows[] = {
        {"EAN-13", "8001234567890,3", true, "8001234567890", 3},
        {"EAN-8", "12345678,12", true, "12345678", 12},
        {"blank before the comma", "8001234567890 ,2", true, "8001234567890 ", 2},
        {"letters after digits", "123,1x", true, "123", 1},
        {"decimal part dropped", "123,2.5", true, "123", 2},
        {"blanks in the quantity", "123, 1 0", true, "123", 10},
        {"sign", "123,-3", true, "123", -3},
        {"six digits lose the last", "123,123456", true, "123", 12345},
        {"no digits", "123,abc", true, "123", 0},
        {"second comma", "12,3,4", true, "12", 3},
        {"no comma", "8001234567890", false, "", 0},
        {"comma first", ",5", false, "", 0},
        {"comma past 40", QByteArray(40, '1') + ",5", false, "", 0},
        {"comma at 40", QByteArray(39, '1') + ",5", true, "", 0},
    };
    // Quantity skips blanks, keeps a leading sign, stops at the first other character and takes at
    // most five digits. So 2.5 gives 2, 3,4 gives 3 and 123456 gives 12345.
    for (const auto& r : rows) {
        const C8000Scan s = readC8000Line(r.line);
        EXPECT_EQ(s.text.size(), 40) << r.name;
        EXPECT_EQ(s.hasCode, r.hasCode) << r.name;
        if (QByteArray(r.code).isEmpty() && r.hasCode)
            EXPECT_EQ(s.code.size(), 39) << r.name;
        else
            EXPECT_EQ(s.code, r.code) << r.name;
        EXPECT_EQ(s.quantity, r.quantity) << r.name;
    }
}

TEST(C8000ScanLine, CodesForANewOrderAndForAnAddition) {
    // For a new order only an eight-character code changes, zero-filled to 13. Other codes are
    // kept as read, blanks included.
    EXPECT_EQ(c8000NewOrderCode("12345678"), "0000012345678");
    EXPECT_EQ(c8000NewOrderCode("123"), "123");
    EXPECT_EQ(c8000NewOrderCode("8001234567890 "), "8001234567890 ");
    const struct {
        const char* code;
        const char* padded;
    } rows[] = {
        {"12345678", "0000012345678"},
        {"8001234567890", "8001234567890"},
        {"8001234567890 ", "8001234567890"},
        {"800123456789012", "8001234567890"},
        {"123 45", "0000000000123"},
        {" 123", " 123         "},  // a blank first keeps the 13 as they stand
        {"", "             "},
    };
    // paddedCode reads up to the first blank: "123 45" keeps 123 and zero-fills it to 13, and a
    // 15-digit code keeps its first 13. A leading blank keeps the text as it stands, padded to 13,
    // and an empty code becomes 13 blanks.
    for (const auto& r : rows) EXPECT_EQ(paddedCode(r.code), r.padded) << r.code;
}

TEST(TelxonArticleRecord, CodeDescriptionPackAndEndMark) {
    EXPECT_EQ(telxonArticleRecord(telxonArticleCode(7), "PASTA", 6),
              QByteArray("0000000000007PASTA                         006*"));
    const struct {
        double pack;
        const char* text;
    } packs[] = {{0, "000"}, {5, "005"}, {12, "012"}, {120, "120"}, {999, "999"}, {1000, "100"}};
    for (const auto& p : packs) EXPECT_EQ(telxonPackSize(p.pack), p.text) << p.pack;
    // Article codes are zero-filled to 13 digits.
    EXPECT_EQ(telxonArticleCode(1234567), "0000001234567");
    // an EAN of 8 characters keeps them and takes blanks; a description is cut at 30
    EXPECT_EQ(telxonArticleRecord("12345678", QString(35, 'X'), 1),
              QByteArray("12345678     ") + QByteArray(30, 'X') + "001*");
}

TEST(MeteorArticleRecord, FiftySevenBytes) {
    MeteorArticle a;
    a.ean = "8001234567890";
    a.description = QString::fromUtf8("CAFFÈ");
    a.pack = 6;
    a.code = 4321;
    const QByteArray r = meteorArticleRecord(a);
    EXPECT_EQ(r.size(), 57);
    // È becomes the single byte 0xC8, so the description still takes exactly 30 bytes. The
    // zero-filled pack and code fill the last 14.
    EXPECT_EQ(r, QByteArray("8001234567890CAFF\xC8") + QByteArray(25, ' ') + "00600000004321");
}

TEST(ArticleList, FieldsByPositionAndLeadingZeros) {
    EXPECT_EQ(readArticleListLine("X     12345678yyyDESCRIZIONE 14zz").eanField, "     12345678");
    EXPECT_EQ(readArticleListLine("X     12345678yyyDESCRIZIONE 14zz").descriptionField,
              "DESCRIZIONE 14");
    EXPECT_EQ(readArticleListLine("E1234567890123456789").descriptionField, "67890123456789");
    // A line too short for the fields yields what it has instead of failing.
    EXPECT_EQ(readArticleListLine("short").eanField, "short");
    // Only leading blanks turn into zeros. Blanks after a digit stay, the result is padded with
    // blanks to 13, and an empty field gives 13 blanks.
    EXPECT_EQ(zeroLedEan("     12345678"), "0000012345678");
    EXPECT_EQ(zeroLedEan("  1 2"), "001 2        ");
    EXPECT_EQ(zeroLedEan(""), QByteArray(13, ' '));
}

TEST(InventoryTool, ChosenByTheTwoFixedFieldsExactly) {
    using platform::Key;
    const struct {
        const char* riferi;  // the whole reference of the store record
        // Matching is case-sensitive. METEOR first with EACQ second gives ToolRsfter, METEOR with
        // anything else gives ToolAggo, and any other first field gives ToolTcom.
        Key tool;
    } rows[] = {
        {"TELXON", Key::ToolTcom},        {"", Key::ToolTcom},
        {"meteor-eacq", Key::ToolTcom},   {"METEOR-EACQ", Key::ToolRsfter},
        {"METEORXEACQ", Key::ToolRsfter}, {"METEOR EACQ", Key::ToolRsfter},
        {"METEOR-RUPA", Key::ToolAggo},   {"METEOR", Key::ToolAggo},
        {"METEOR-eacq", Key::ToolAggo},   {"METEORA", Key::ToolAggo},
    };
    for (const auto& r : rows) {
        const QString ref = QString::fromLatin1(r.riferi);
        // The reference is cut into its first six characters and the four after the seventh, each
        // padded with blanks. The seventh character is never read, so METEOR-EACQ, METEORXEACQ and
        // METEOR EACQ choose the same tool.
        const QString six = ref.left(6).leftJustified(6, ' ');
        const QString four = ref.mid(7, 4).leftJustified(4, ' ');
        EXPECT_EQ(inventoryTool(six, four), r.tool) << r.riferi;
    }
}
