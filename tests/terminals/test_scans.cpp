/*
 * Tests the generic scanner rules and acquisitions for the PDT3100, METEOR EACQ, WCE and Quelba
 * terminals. Pure helpers are checked in tables: code padding and stripping, internal article
 * codes, WCE code width, per-layout column reading, leading-number quantities, line splitting and
 * the download tool chosen by terminal type. Fixture tests then run record lists through
 * scans::acquireNew, acquireNewWce and acquireAdd. They compare the resulting lines, their
 * quantities and totals, and the not-found codes sent to printNotFound.
 */
#include <gtest/gtest.h>

#include "common/records.h"
#include "orders/orderimport.h"
#include "platform/printer.h"
#include "terminals/layouts.h"
#include "terminals/scans.h"
#include "terminals/terminals_fixture.h"
#include "terminals/tools.h"

using namespace terminals;
using terminals_test::TerminalsTest;

namespace {

// Thirteen blanks: the EAN expected on lines whose article has no EAN, and the printed form of a
// blank code.
const QString kBlankEan(13, ' ');

// A 40-byte-or-shorter PDT3100 line: code from column 18, quantity from column 31.
QByteArray pdt(const QByteArray& code, const QByteArray& quantity) {
    // Seventeen filler bytes fill columns 1-17. The code padded to 13 fills columns 18-30, so the
    // quantity starts at column 31.
    return QByteArray(17, 'x') + code.leftJustified(13, ' ') + quantity;
}

}  // namespace

// Padding right-aligns the code in 13 columns with zeros and keeps letters ("AB12" gives
// "000000000AB12"). Padding stops at an inner blank, and leaves a field with a leading blank as it
// is. Stripping drops leading zeros and blanks and trailing blanks, but keeps trailing blanks
// after a leading one. The internal code is the stripped number for up to seven digits, 0 for
// eight or nine, and 4321 for the weighed label.
TEST(ScanCodes, PaddingStrippingAndInternalCode) {
    const struct {
        const char* name;
        const char* code;  // the 13 code columns
        const char* padded;
        const char* stripped;
        qint32 internal;
    } rows[] = {
        {"EAN-13", "8001234567890", "8001234567890", "8001234567890", 0},
        {"EAN-8 and blanks", "80012345     ", "0000080012345", "80012345", 0},
        {"weighed label", "20043217     ", "0000020043217", "20043217", 4321},
        {"short code", "471          ", "0000000000471", "471", 471},
        {"zeros and a code", "0000000000471", "0000000000471", "471", 471},
        {"blank first", " 12345       ", " 12345       ", "12345       ", 0},
        {"blanks", "             ", "             ", "", 0},
        {"zeros", "0000000000000", "0000000000000", "", 0},
        {"letters before digits", "AB12         ", "000000000AB12", "12", 12},
        {"seven digits", "1234567      ", "0000001234567", "1234567", 1234567},
        {"nine digits", "123456789    ", "0000123456789", "123456789", 0},
        {"inner blank cuts", "12 45        ", "0000000000012", "12", 12},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(paddedCode(r.code), r.padded);
        EXPECT_EQ(strippedCode(paddedCode(r.code)), r.stripped);
        EXPECT_EQ(internalCode(strippedCode(paddedCode(r.code))), r.internal);
    }
}

// The result is seven characters when the eighth is a blank or missing, and twelve otherwise,
// padded with blanks: "123" gives "123" plus four blanks. Quote and pattern characters are kept as
// they are.
TEST(ScanCodes, WceCodeIsSevenOrTwelveCharacters) {
    const struct {
        const char* field;
        const char* code;
    } rows[] = {
        {"1234567 9999", "1234567"},
        {"800123456789", "800123456789"},
        {"12345678    ", "12345678    "},
        {"123        ", "123    "},
        {"", "       "},
        {"12'%_*7 ab", "12'%_*7"},
        {"12'%_*7_ab", "12'%_*7_ab  "},
    };
    for (const auto& r : rows) EXPECT_EQ(wceCode(r.field), r.code) << r.field;
}

// Each layout has its own code and quantity columns. The PDT3100 quantity stops after "000012" and
// the EACQ quantity follows 35 code columns. WCE reads twelve code characters for a new order but
// thirteen in its addition layout. The Quelba addition layout takes all 13 columns as code, so
// "1234    5" has no quantity left and reads 0.
TEST(ScanRecords, EachLayoutReadsItsColumns) {
    const QByteArray eacq = QByteArray("8001234567890").leftJustified(35, '9') + "00012";
    const struct {
        const char* name;
        const records::Layout& layout;
        QByteArray line;
        const char* code;
        double quantity;
    } rows[] = {
        {"PDT3100", pdt3100Layout(), pdt("8001234567890", "000012999"), "8001234567890", 12},
        {"PDT3100 short line", pdt3100Layout(), pdt("471", ""), "471          ", 0},
        {"EACQ", eacqLayout(), eacq, "8001234567890", 12},
        {"WCE", wceLayout(), "8001234567890      7    12xx", "800123456789", 12},
        {"Quelba", quelbaLayout(), "8001234567890  12 999", "8001234567890", 12},
        {"line past 40", quelbaLayout(), QByteArray(45, '1'), "1111111111111", 11111},
        {"empty line", quelbaLayout(), "", "             ", 0},
        {"PDT3100 addition", additionLayout(ScanModel::Pdt3100), pdt("12345678", "3"),
         "12345678     ", 3},
        {"EACQ addition", additionLayout(ScanModel::MeteorEacq), eacq, "8001234567890", 12},
        {"WCE addition", additionLayout(ScanModel::Wce), "8001234567890      7     4",
         "8001234567890", 4},
        {"Quelba addition", additionLayout(ScanModel::Quelba), "1234    5", "1234    5    ", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const Scan s = readScan(r.layout, r.line);
        EXPECT_EQ(s.code, r.code);
        EXPECT_DOUBLE_EQ(s.quantity, r.quantity);
    }
}

// The quantity is the leading number in columns 14-18. Inner and surrounding blanks are skipped
// ("1 2" gives 12), "." is a decimal point, "," ends the number, a sign is accepted, and anything
// else gives 0.
TEST(ScanRecords, QuantityIsTheLeadingNumber) {
    const struct {
        const char* field;  // Quelba's columns 14-18
        double quantity;
    } rows[] = {
        {"12   ", 12},  {"   12", 12},  {" 12  ", 12},  {"1 2  ", 12}, {"00012", 12},
        {"2.5  ", 2.5}, {"2,5  ", 2},   {"     ", 0},   {"x    ", 0},  {"-3   ", -3},
        {"+4   ", 4},   {"2.3  ", 2.3}, {".5   ", 0.5},
    };
    for (const auto& r : rows) {
        const Scan s = readScan(quelbaLayout(), QByteArray("8001234567890") + r.field);
        EXPECT_EQ(s.quantity, r.quantity) << r.field;  // double precision: 2.3 stays 2.3
    }
}

// splitLines accepts CR LF, a lone CR or a lone LF, and needs no final ending. An empty line in
// the middle is kept, so it still becomes a record.
TEST(ScanRecords, LinesOfAFile) {
    const struct {
        const char* name;
        QByteArray content;
        QStringList codes;
    } rows[] = {
        {"CR LF", "1 1\r\n2 2\r\n", {"1", "2"}},
        {"lone CR", "1 1\r2 2", {"1", "2"}},
        {"lone LF", "1 1\n2 2\n", {"1", "2"}},
        {"no final ending", "1 1\r\n2", {"1", "2"}},
        {"empty line", "1 1\r\n\r\n2 2\r\n", {"1", "", "2"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        QStringList codes;
        for (const QByteArray& line : records::splitLines(r.content))
            codes << readScan(quelbaLayout(), line).code.section(' ', 0, 0);
        EXPECT_EQ(codes, r.codes);
    }
}

// The tool is chosen by a case-sensitive prefix of the type field. A leading blank, lower case or
// a too-short prefix such as "PDT310" gives no tool, as do the DLWCE, DL764 and QUELBA types.
TEST(DownloadTool, ByTheFirstCharactersOfTheTerminalType) {
    using platform::Key;
    const struct {
        const char* type;
        std::optional<Key> tool;
    } rows[] = {
        {"ECO486    ", Key::ToolAggo},    {"PDT3100   ", Key::ToolScarico},
        {"C8000     ", Key::ToolIrRead},  {"C8000XYZ  ", Key::ToolIrRead},
        {"PDT3100XL ", Key::ToolScarico}, {"eco486    ", std::nullopt},
        {"DLWCE     ", std::nullopt},     {"DL764     ", std::nullopt},
        {"QUELBA    ", std::nullopt},     {"          ", std::nullopt},
        {" ECO486   ", std::nullopt},     {"PDT310    ", std::nullopt},
    };
    for (const auto& r : rows) EXPECT_EQ(downloadTool(r.type), r.tool) << r.type;
}

// ---- acquisitions -------------------------------------------------------------------------------

class ScanAcquisition : public TerminalsTest {
protected:
    // Reduces lines to "articoli:eanrig" so each acquisition's article lookup compares as one
    // list.
    static QStringList codes(const QVector<orders::Line>& lines) {
        QStringList out;
        for (const orders::Line& l : lines) out << QString::number(l.articoli) + ":" + l.eanrig;
        return out;
    }
};

// A new PDT3100 order makes a line only for found articles, and sends the padded codes of the
// others to printed.
TEST_F(ScanAcquisition, Pdt3100CodesLeadToArticlesOrToThePrinter) {
    ean("0000000000000", 10);  // a row of zeros is never used
    article({.codart = 55, .desart = "SENZA EAN", .imbart = 2.0, .przart = 3.0});
    // Null price, packaging, description, unit and VAT must still give a line, with blank
    // description and a zero total.
    article({.codart = 66, .desart = "NULLO", .imbart = QVariant(), .przart = QVariant()});
    exec("UPDATE articolo SET desart = NULL, umart = NULL, ivart = NULL WHERE codart = 66");
    const QList<QByteArray> file{
        pdt("8001234567890", "000004"),  // EAN-13
        pdt("12345678", "  2   "),       // EAN-8 held zero-padded
        pdt("4321", "1.5"),              // an article code: its first EAN
        pdt("20043217", "1"),            // a weighed label of PASTA
        pdt("55", "3"),                  // an article code without EAN
        pdt("9999", "1"),                // a code of no article
        pdt("", "1"),                    // blank code
        pdt("0000000000000", "1"),       // zeros
        "",                              // an empty line
        pdt("8009999999999", "1"),       // an EAN whose article is gone
        pdt("66", "2"),                  // an article whose fields are empty
    };
    QList<int> shown;
    const Acquired got = scans::acquireNew(*db, pdt3100Layout(), file, [&](int s) { shown << s; });
    EXPECT_EQ(shown.size(), file.size());
    // Eleven records at 91 steps each end the bar at 1001.
    EXPECT_EQ(shown.last(), 1001);  // 91 a record
    // "4321" and the weighed label "20043217" both resolve to article 4321 with its first EAN.
    // "55" has no EAN, so its line carries blanks.
    EXPECT_EQ(codes(got.lines),
              (QStringList{"10:8001234567890", "10:0000012345678", "4321:8000000004321",
                           "4321:8000000004321", "55:" + kBlankEan, "66:" + kBlankEan}));
    EXPECT_EQ(got.lines.at(0).quantita, 4);
    // 24 packs is the quantity 4 times 6, and the total is 4 × 1.25 × 6 = 30.
    EXPECT_EQ(got.lines.at(0).colli, 24);
    EXPECT_DOUBLE_EQ(got.lines.at(0).totrig, 4 * 1.25 * 6);
    EXPECT_DOUBLE_EQ(got.lines.at(2).quantita, 1.5);
    // A fractional quantity is kept: 1.5 × 0.8 × 12 = 14.4.
    EXPECT_DOUBLE_EQ(got.lines.at(2).totrig, 1.5 * 0.8 * 12);
    EXPECT_EQ(got.lines.at(5).descrizione, QString(35, ' '));
    EXPECT_EQ(got.lines.at(5).totrig, 0);
    // The printed list holds one entry per unfound record, in file order. An empty line is printed
    // as a blank code, just like a blank field.
    EXPECT_EQ(got.printed, (QStringList{"0000000009999", kBlankEan, "0000000000000", kBlankEan,
                                        "8009999999999"}));
}

// A Quelba quantity is read as a double, so 2.3 stays 2.3. A record with no quantity gives 0 and
// still makes a line.
TEST_F(ScanAcquisition, QuelbaKeepsTheQuantityInDoublePrecision) {
    const Acquired got = scans::acquireNew(
        *db, quelbaLayout(), {"8001234567890 2.3", "4321         12", "8001234567890"});
    ASSERT_EQ(got.lines.size(), 3);
    EXPECT_EQ(got.lines.at(0).quantita, 2.3);
    EXPECT_EQ(got.lines.at(1).quantita, 12);
    // 144 packs is the quantity 12 times 12.
    EXPECT_EQ(got.lines.at(1).colli, 144);
    EXPECT_EQ(got.lines.at(2).quantita, 0);
    EXPECT_TRUE(got.printed.isEmpty());
}

// A WCE code is sought as a substring of the stored EANs. The first matching row in table order
// wins, and pattern characters in the code match only themselves.
TEST_F(ScanAcquisition, WceTakesTheFirstEanThatContainsTheCode) {
    ean("0000007654321", 4321);  // first in table order
    ean("7654321000000", 10);
    ean("9'%_*00000000", 10);    // a code's quote and pattern characters are plain
    ean("9123456789012", 4321);  // twelve digits found in columns 2-13
    const QList<QByteArray> file{
        "7654321 xxxxxxxxxxxx     3",  // seven digits
        "800123456789      xx     2",  // an EAN-13, read as twelve
        "123456789012             1",  // twelve digits inside an EAN
        "9'%_*00                  1",  // plain characters
        "9%%%%%%                  1",  // "%" matches only itself
        "12345678                 1",  // blanks kept to column 12: no EAN holds them
        "",                            // seven blanks: never sought
        "0000000                  1",  // zeros: never sought
    };
    const Acquired got = scans::acquireNewWce(*db, file);
    // "7654321" matches both rows added first, and the one inserted first wins. The twelve digits
    // "123456789012" are found inside "9123456789012".
    EXPECT_EQ(codes(got.lines), (QStringList{"4321:0000007654321", "10:8001234567890",
                                             "4321:9123456789012", "10:9'%_*00000000"}));
    EXPECT_EQ(got.lines.at(0).quantita, 3);
    // Codes of seven blanks or seven zeros are never sought, so they go straight to printed.
    EXPECT_EQ(got.printed, (QStringList{"9%%%%%%", "12345678    ", "       ", "0000000"}));

    // Prints each not-found code after the fixed text and arrow, using the given font size 12.
    // Index 2 is the seven-blank code.
    terminals::printNotFound(got.printed, 12);
    const platform::PrintDocument& doc = platform::PrintJob::lastFinished();
    EXPECT_EQ(doc.texts().at(0), "Articolo non Trovato !!!!!!!  ->>9%%%%%%");
    EXPECT_EQ(doc.texts().at(2), "Articolo non Trovato !!!!!!!  ->>       ");
    EXPECT_EQ(doc.page(0).textItems().at(0).font.size, 12);
}

// Every addition layout seeks the padded code exactly, with no lookup by article code or by
// substring. Unfound codes, and the empty line, become 999999 lines instead of printed entries.
TEST_F(ScanAcquisition, AdditionSeeksThePaddedCodeExactlyInEveryLayout) {
    const QByteArray eacqTail = QByteArray(22, ' ');
    const struct {
        const char* name;
        ScanModel model;
        QList<QByteArray> file;
    } rows[] = {
        {"PDT3100",
         ScanModel::Pdt3100,
         {pdt("8001234567890", "2"), pdt("12345678", "1"), pdt("4321", "3"), ""}},
        {"EACQ",
         ScanModel::MeteorEacq,
         {"8001234567890" + eacqTail + "00002", "12345678     " + eacqTail + "00001",
          "4321         " + eacqTail + "00003", ""}},
        {"WCE",
         ScanModel::Wce,
         {"8001234567890      x2", "12345678                 1", "4321                     3", ""}},
        {"Quelba", ScanModel::Quelba, {"8001234567890 2", "12345678     1", "4321         3", ""}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const Acquired got = scans::acquireAdd(*db, r.model, r.file);
        // no article code and no partial search when adding: "4321" is an unknown code
        EXPECT_EQ(codes(got.lines), (QStringList{"10:8001234567890", "10:0000012345678",
                                                 "999999:0000000004321", "999999:" + kBlankEan}));
        EXPECT_EQ(got.lines.at(2).quantita, 3);
        EXPECT_TRUE(got.printed.isEmpty());  // an addition prints nothing
    }
}
