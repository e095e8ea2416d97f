/*
 * Checks the METEOR and DL764 terminal rules and acquisitions. Table tests feed fixed-column
 * fields to the pure readers (article code, short code, code number, DATI1 and DL764 records,
 * sought code) and compare each result. Fixture tests seed articles and EANs in SetUp, run whole
 * record lists through the acquisitions and reduce the resulting orders::Line values to
 * "article:ean:quantity" keys, plus the list of codes sent to the printer. The article-file tests
 * write articoli.dat, compare it byte for byte with a golden file, check its progress reports and
 * read it back as a store-809 order.
 */
#include <gtest/gtest.h>

#include "common/cp1252.h"
#include "common/records.h"
#include "orders/orderimport.h"
#include "terminals/dl764.h"
#include "terminals/layouts.h"
#include "terminals/meteor.h"
#include "terminals/meteorscans.h"
#include "terminals/terminals_fixture.h"

using namespace terminals;
using terminals_test::TerminalsTest;

namespace {

// Thirteen blanks: the EAN that expected lines carry when no EAN is known, or when the record's
// code field was blank.
const QString kBlank13(13, ' ');

// A METEOR article record as the terminal hands it back (store 809).
QByteArray art809(const QByteArray& ean, const QByteArray& quantity, const QByteArray& code) {
    // Column layout: EAN padded to 13, 30 filler bytes, "012", then quantity and code. With a
    // five-byte quantity the quantity starts at byte offset 46 (13 + 30 + 3), which
    // ArticleFileReadBackAsAn809Order relies on.
    return ean.leftJustified(13, ' ') + QByteArray(30, 'x') + "012" + quantity + code;
}
// A DL764 record: columns 16-29, then from column 30.
QByteArray dl(const QByteArray& cols16, const QByteArray& from30) {
    // Fifteen dashes fill columns 1-15. The first part is padded to 14 bytes, so it fills columns
    // 16-29. The second part therefore starts exactly at column 30.
    return QByteArray(15, '-') + cols16.leftJustified(14, ' ') + from30;
}

QByteArray fixture(const char* name) {
    // GO_FIXTURES_DIR is a string literal, so it joins the subpath by literal concatenation at
    // compile time.
    QFile f(QStringLiteral(GO_FIXTURES_DIR "/terminals/") + name);
    // A file that cannot be opened gives an empty array, so a missing golden file fails as a
    // content mismatch instead of stopping the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reduces each line to "articoli:eanrig:quantita" so a whole acquisition compares as one string
// list, with the failing position visible.
QStringList lineKeys(const QVector<orders::Line>& lines) {
    QStringList out;
    for (const orders::Line& l : lines)
        out << QStringLiteral("%1:%2:%3").arg(l.articoli).arg(l.eanrig).arg(l.quantita);
    return out;
}

}  // namespace

// ---- rules ------------------------------------------------------------------------------------

TEST(MeteorCodes, EacqArticleCodeShortCodeAndCodeNumber) {
    // The rows expect a number only from a digit run that starts at column 1 and is followed by
    // blanks, plus the 13-digit field starting with "1", which yields 1000000000. A field starting
    // with "8", letters, an inner blank, a leading blank or all blanks all give 0.
    const struct {
        const char* code;
        qint32 article;
    } eacq[] = {
        {"12345        ", 12345}, {"1000000000017", 1000000000}, {"8001234567890", 0},
        {"1234A        ", 0},     {"12 45        ", 0},          {"             ", 0},
        {"1            ", 1},     {" 1234        ", 0},
    };
    // Streaming the field into the failure message names the row that failed.
    for (const auto& r : eacq) EXPECT_EQ(eacqArticleCode(r.code), r.article) << r.code;

    // A code whose digits end before column 6 is zero-padded on the left to six characters and
    // loses its trailing blanks ("1234" gives "001234"). A field with no blank among its first six
    // columns, a leading blank or only blanks comes back unchanged.
    const struct {
        const char* field;
        const char* working;
    } shortCodes[] = {
        {"1234         ", "001234"},
        {"1            ", "000001"},
        {"12345        ", "012345"},
        {"123456       ", "123456       "},  // no blank among the first six
        {"8001234567890", "8001234567890"},
        {" 1234        ", " 1234        "},
        {"             ", "             "},
    };
    for (const auto& r : shortCodes) EXPECT_EQ(meteorShortCode(r.field), r.working) << r.field;

    // Leading zeros and surrounding blanks are accepted. A blank field, a letter or a minus sign
    // gives no number at all, not 0.
    EXPECT_EQ(meteorCodeNumber("000123"), 123);
    EXPECT_EQ(meteorCodeNumber("  123 "), 123);
    EXPECT_EQ(meteorCodeNumber("      "), std::nullopt);
    EXPECT_EQ(meteorCodeNumber("00A123"), std::nullopt);
    EXPECT_EQ(meteorCodeNumber("-00012"), std::nullopt);
}

TEST(MeteorCodes, Dati1LayoutFollowsTheStoreCode) {
    // The bytes after the six-digit code show that layout 809 ignores whatever follows the record.
    const QByteArray a = art809("8001234567890", "00005", "000471") + "tail";
    const MeteorReturn r809 = readDati1(809, a);
    EXPECT_EQ(r809.ean, "8001234567890");
    EXPECT_EQ(r809.code, "000471");
    EXPECT_EQ(r809.quantity, 5);
    // Any store other than 809 reads the code (6 bytes), then the quantity (5), then the EAN (13)
    // from the front of the line.
    const MeteorReturn other = readDati1(810,
                                         "00047100005"
                                         "8001234567890");
    EXPECT_EQ(other.code, "000471");
    EXPECT_EQ(other.quantity, 5);
    EXPECT_EQ(other.ean, "8001234567890");
    // Only "000471" and two quantity bytes "00" remain, so the quantity reads as 0 and the absent
    // EAN comes back as 13 blanks.
    const MeteorReturn shortLine = readDati1(1, "00047100");
    EXPECT_EQ(shortLine.ean, kBlank13);
    EXPECT_EQ(shortLine.quantity, 0);
}

TEST(Dl764Codes, MarksCodeAndQuantity) {
    // The code is read from columns 16-29 up to a "|", or otherwise padded to 13. The quantity
    // text runs from column 30 up to the last "|" and is empty when there is none. Digit codes
    // that fill 13 columns before padding, such as "12345", are sought zero-padded
    // ("0000000012345"). An inner blank cuts the sought code ("1234 678" is sought as "...1234").
    // A "|"-ended 8-byte code or a leading blank is sought as read.
    const struct {
        QByteArray line;
        const char* code;
        const char* quantity;
        const char* sought;
    } rows[] = {
        {dl("8001234567890", "5|"), "8001234567890", "5", "8001234567890"},
        {dl("80012345|", "12|"), "80012345", "12", "80012345"},
        {dl("12345", "123|"), "12345        ", "123", "0000000012345"},
        {dl("21234567", "1|"), "21234567     ", "1", "0000021234567"},
        {dl("1234 678|", "1|"), "1234 678", "1", "0000000001234"},
        {dl("8001234567890", "5|x|"), "8001234567890", "5|x", "8001234567890"},  // last | wins
        {dl("8001234567890", "5"), "8001234567890", "", "8001234567890"},        // no closing |
        {dl(" 123", "1|"), " 123         ", "1", " 123         "},
        {"", "             ", "", "             "},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.line.constData());
        const Dl764Record rec = readDl764(r.line);
        EXPECT_EQ(rec.code, r.code);
        EXPECT_EQ(rec.quantityText, r.quantity);
        // The sought code is derived from the record's code, not from the raw line, so the padding
        // rules above are tested on their own.
        EXPECT_EQ(dl764SoughtCode(rec.code), r.sought);
    }
}

// ---- acquisitions -----------------------------------------------------------------------------

class MeteorDl764 : public TerminalsTest {
protected:
    // Adds article 12345 with one EAN, article 15555 with no EAN row, and article 20 whose EAN is
    // held as an 8-byte string. Lines built from these articles show how each case is looked up.
    void SetUp() override {
        TerminalsTest::SetUp();
        article({.codart = 12345,
                 .desart = "OLIO",
                 .imbart = 1.0,
                 .przart = 5.0,
                 .desgru = "CONDIMENTI"});
        ean("8000000012345", 12345);
        article({.codart = 15555, .desart = "SENZA EAN", .imbart = 2.0, .przart = 1.0});
        article({.codart = 20, .desart = "BISCOTTI", .imbart = 4.0, .przart = 2.0});
        ean("80012345", 20);  // stored with 8 characters
    }
    // A fixed day makes the bdator expectations independent of when the test runs.
    const QDate today{2026, 12, 14};
};

// Every record, even an empty or unknown one, yields a line; unknown ones are given article
// 999999. The progress callback fires once per record.
TEST_F(MeteorDl764, EacqEveryRecordIsALineDatedToday) {
    // A 13-digit field starting with "1" is also a valid article code. This EAN row shows the
    // field is looked up as an EAN first, giving 4321 and not 1000000000.
    ean("1000000000017", 4321);
    const QList<QByteArray> file{
        QByteArray("8001234567890").leftJustified(35, ' ') + "00012",  // EAN-13
        QByteArray("12345").leftJustified(35, ' ') + "00001",          // "1": code with an EAN
        QByteArray("15555").leftJustified(35, ' ') + "00002",          // "1": no codean row
        "",                                                            // an empty line
        QByteArray("12345678").leftJustified(35, ' ') + "  3",         // EAN-8
        QByteArray("1000000000017").leftJustified(35, ' ') + "1",      // 13 digits from "1"
        QByteArray("8009999999999").leftJustified(35, ' ') + "1",      // orphan EAN
        QByteArray(" 123").leftJustified(35, ' ') + "1",               // blank first
        QByteArray("15555").leftJustified(35, ' ') + "1",              // last record
    };
    // Starts at -1 so the test can tell that the acquisition wrote the last article code it read.
    qint32 lastCodart = -1;
    QList<int> bar;
    const Acquired got = meteor::acquireEacq(
        *db, file, today, [&](int s) { bar << s; }, &lastCodart);
    EXPECT_TRUE(got.printed.isEmpty());
    EXPECT_EQ(bar.size(), file.size());
    // The 8-byte EAN "12345678" is zero-padded to 13. "15555" has no codean row, so its line is
    // unknown and carries the padded code. The empty line gives a blank EAN with quantity 0. A
    // leading blank keeps the code unpadded.
    EXPECT_EQ(lineKeys(got.lines),
              (QStringList{"10:8001234567890:12", "12345:8000000012345:1", "999999:0000000015555:2",
                           "999999:" + kBlank13 + ":0", "10:0000012345678:3",
                           "4321:1000000000017:1", "999999:8009999999999:1",
                           "999999: 123         :1", "999999:0000000015555:1"}));
    // 72 packs is the quantity 12 times 6.
    EXPECT_EQ(got.lines.at(0).colli, 72);
    // The same factor 6 times the quantity 12 times 1.25 gives an expected total of 90.
    EXPECT_DOUBLE_EQ(got.lines.at(0).totrig, 12 * 1.25 * 6);
    const orders::Line& unknown = got.lines.at(2);
    // An unknown article's description is the not-found text padded to 35 characters, with unit
    // "00" and zero packs and total, so it adds nothing to the order value.
    EXPECT_EQ(unknown.descrizione, QString("Articolo non Trovato !!!!!!!").leftJustified(35));
    EXPECT_EQ(unknown.unitam, "00");
    EXPECT_EQ(unknown.colli, 0);
    EXPECT_EQ(unknown.totrig, 0);
    for (const orders::Line& l : got.lines) EXPECT_EQ(l.bdator, today);
    EXPECT_EQ(lastCodart, 15555);  // an article code read, though it named no line's article
}

// Each store layout yields exactly one line per record. The line is looked up by EAN first and
// then by code, and unknown records keep the read code and EAN.
TEST_F(MeteorDl764, Dati1NewOrderInBothLayouts) {
    // Article 21 has only an 8-byte EAN, so the blank-EAN 809 row for code 21 must find it by code
    // and pad it to "0000087654321".
    article({.codart = 21, .desart = "CRACKERS", .imbart = 1.0});
    ean("87654321", 21);
    const struct {
        qint32 codfat;
        QByteArray line;
        const char* key;  // articoli:eanrig:quantita
        bool found;
    } rows[] = {
        {809, art809("8001234567890", "00005", "000471"), "10:8001234567890:5", true},
        {809, art809("", "00002", "004321"), "4321:8000000004321:2", true},
        {809, art809("1234", "00001", "000010"), "10:0000000001234:1", true},  // short code
        {809, art809("8009999999999", "00001", "000000"), "777:8009999999999:1", false},
        {809, art809("8000000000099", "00003", "000555"), "555:8000000000099:3", false},
        {809, art809("", "00001", "000021"), "21:0000087654321:1", true},  // 8-byte EAN by code
        {809, "", "0:             :0", false},                             // empty line
        {809, art809("8001234567890", "00001", "000010") + "toolong", "10:8001234567890:1", true},
        {1,
         "00047100005"
         "8001234567890",
         "10:8001234567890:5", true},
        {1, "00432100002", "4321:8000000004321:2", true},   // a short line: no EAN
        {1, "01555500001", "15555:             :1", true},  // no EAN, none by code
        {1,
         "00055500001"
         "8000000000099",
         "555:8000000000099:1", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.line.constData());
        const Acquired got = meteor::acquireDati1New(*db, r.codfat, {r.line}, today);
        // ASSERT, not EXPECT, because the checks below read first() and must not run on an empty
        // result.
        ASSERT_EQ(got.lines.size(), 1);
        const orders::Line& l = got.lines.first();
        EXPECT_EQ(lineKeys(got.lines).first(), r.key);
        EXPECT_EQ(l.bdator, today);
        // The not-found description appears exactly when the row is marked as not found.
        EXPECT_EQ(l.descrizione.trimmed() == "Articolo non Trovato !!!!!!!", !r.found);
        // The "?" fallback has size 1, so this check also requires every line, found or not, to
        // carry a 20-character group.
        EXPECT_EQ(l.desgru.value_or("?").size(), 20);
        if (!r.found) {
            EXPECT_EQ(l.totrig, 0);
        }
    }
    // An empty record list yields no lines.
    EXPECT_TRUE(meteor::acquireDati1New(*db, 809, {}, today).lines.isEmpty());
    // the bar wraps past 1100 (1500 records: step 1)
    int last = -1;
    int wraps = 0;
    // With 1500 records the value climbs past 1100 and restarts. The check counts each drop as one
    // wrap, and expects the final value 399, which is 1500 minus 1101.
    meteor::acquireDati1New(*db, 1, QList<QByteArray>(1500, "00001000001"), today, [&](int s) {
        if (s < last) ++wraps;
        last = s;
    });
    EXPECT_EQ(wraps, 1);
    EXPECT_EQ(last, 1500 - 1101);
}

// Writes the article file and reads it back through the 809 reader, so the writer and the reader
// must agree on columns.
TEST_F(MeteorDl764, ArticleFileReadBackAsAn809Order) {
    const QString file = native("c:\\meteor\\articoli.dat");
    const meteor::ArticleFileResult written = meteor::writeArticleFile(*db, file);
    ASSERT_TRUE(written.ok()) << written.error.toStdString();
    QList<QByteArray> lines;
    ASSERT_TRUE(records::readFile(file, &lines));
    ASSERT_EQ(lines.size(), written.written);
    for (int i = 0; i < lines.size(); ++i)
        lines[i].replace(46, 5, QByteArray::number(i + 1).rightJustified(5, '0'));
    const Acquired got = meteor::acquireDati1New(*db, 809, lines, today);
    EXPECT_EQ(lineKeys(got.lines),
              (QStringList{"10:0000012345678:1", "4321:8000000004321:2", "12345:8000000012345:3",
                           "20:80012345     :4", "10:8001234567890:5"}));
}

// An addition merges read lines into an existing order by EAN. Blank-EAN lines and unknown
// articles become new lines, numbered 4 to 7 after the three existing ones.
TEST_F(MeteorDl764, Dati1AddedToAnOrderWithItsLines) {
    const orders::OrderKey k = header(2026, 3);
    line(k, 1, "8001234567890", "ACQUA", "CT", 6, 1.0, 4);  // ACQUA's first EAN, older price
    line(k, 2, "80012345     ", "BISCOTTI", "CT", 4, 2.0, 1);
    line(k, 3, kBlank13, "SENZA EAN", "CT", 2, 1.0, 1);
    const QList<QByteArray> file{
        art809("x", "00002", "000010"),  // merges with line 1 by its first EAN
        art809("x", "00001", "000020"),  // 8-byte EAN merges in its 13-byte form
        art809("x", "00003", "015555"),  // no EAN: never merges
        art809("x", "00001", "015555"), art809("x", "00001", "0A0010"),  // not a number: unknown
        art809("x", "00001", "000888"),                                  // no article
    };
    const Acquired got = meteor::acquireDati1Add(*db, 809, file);
    EXPECT_TRUE(got.printed.isEmpty());
    const auto r = orders::import::addToOrder(*db, k, got.lines, orders::BlankEan::NeverMerges);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const QVector<orders::Line> lines = orders::readLines(*db, k);
    QStringList keys;
    for (const orders::Line& l : lines)
        keys << QStringLiteral("%1:%2:%3:%4")
                    .arg(l.bns.value_or(0))
                    .arg(l.articoli)
                    .arg(l.eanrig)
                    .arg(l.quantita);
    EXPECT_EQ(keys, (QStringList{"1:100:8001234567890:6", "2:100:80012345     :2",
                                 "3:100:" + kBlank13 + ":1", "4:15555:" + kBlank13 + ":3",
                                 "5:15555:" + kBlank13 + ":1", "6:999999:" + kBlank13 + ":1",
                                 "7:999999:" + kBlank13 + ":1"}));
    // The merged line uses its stored price 1.0, not the 1.25 seen for article 10 in the EACQ
    // test: 6 × 1.0 × 6 = 36.
    EXPECT_DOUBLE_EQ(lines.at(0).totrig, 6 * 1.0 * 6);  // the line keeps its price
    // the count layout reads code and quantity from the front
    const Acquired count = meteor::acquireDati1Add(*db, 1, {"00432100007"});
    EXPECT_EQ(lineKeys(count.lines), QStringList{"4321:8000000004321:7"});
}

// A new DL764 order turns only found records into lines. The sought codes of the not-found ones go
// to printed, so 8 records give 5 lines and 3 printed codes.
TEST_F(MeteorDl764, Dl764NewOrderAndPrintedCodes) {
    const QList<QByteArray> file{
        dl("8001234567890", "5|"),  // EAN-13
        dl("12345", "12|"),         // an article code: its first EAN
        dl("80012345|", "0|"),      // a short code, quantity 0 -> 1
        dl("21234567", "1|"),       // a weighed label of no article
        dl("", "1|"),               // blank code
        dl("8009999999999", "2|"),  // EAN of a missing article
        dl("8001234567890", "7"),   // no closing "|": 1, not the previous 7
        dl("15555", "5|x|"),        // code without EAN; the last "|" wins
    };
    const Acquired got = dl764::acquireNew(*db, file);
    EXPECT_EQ(lineKeys(got.lines),
              (QStringList{"10:8001234567890:5", "12345:8000000012345:12", "20:80012345     :1",
                           "10:8001234567890:1", "15555:" + kBlank13 + ":5"}));
    // The weighed label is printed zero-padded, the blank code as 13 blanks, and the orphan EAN as
    // read.
    EXPECT_EQ(got.printed, (QStringList{"0000021234567", kBlank13, "8009999999999"}));
}

// An addition seeks the code exactly, with no lookup by article code. Unknown records still become
// 999999 lines, and a quantity of 0, or one with no closing "|", stays 0.
TEST_F(MeteorDl764, Dl764AdditionSeeksTheCodeExactly) {
    const QList<QByteArray> file{
        dl("8001234567890", "0|"),  // quantity 0 stays 0
        dl("80012345|", "3|"),      // short code: stored blank-padded
        dl("12345", "2|"),          // no internal code here: unknown
        dl("12345678|", "1|"),      // a short code no EAN holds
        dl("8001234567890", "4"),   // no closing "|": 0
    };
    const Acquired got = dl764::acquireAdd(*db, file);
    EXPECT_EQ(lineKeys(got.lines),
              (QStringList{"10:8001234567890:0", "20:80012345     :3", "999999:0000000012345:2",
                           "999999:12345678     :1", "10:8001234567890:0"}));
    // What is printed is the raw record padded to 40 columns, not the sought code. This differs
    // from the new-order case.
    EXPECT_EQ(got.printed,
              (QStringList{QString::fromLatin1(dl("12345", "2|")).leftJustified(40, ' '),
                           QString::fromLatin1(dl("12345678|", "1|")).leftJustified(40, ' ')}));
}

// ---- the METEOR article file ------------------------------------------------------------------

class MeteorArticles : public TerminalsTest {
protected:
    // The path is passed through native(), so the test and the writer refer to the same local
    // file.
    QString file() const { return native("c:\\meteor\\articoli.dat"); }
};

// Articles with a null or odd packaging, management types "m" and "D", several EANs, a
// 35-character description and a seven-digit code check the golden file byte for byte.
TEST_F(MeteorArticles, GoldenFileCountsAndLeftOutCodes) {
    article({.codart = 20, .desart = "BISCOTTI", .imbart = 0.0, .tipges = "m"});
    ean("80012345", 20);
    article({.codart = 30, .desart = "DETERSIVO", .tipges = "D"});
    ean("8000000000030", 30);
    article({.codart = 40, .desart = QStringLiteral("CAFFÈ MOKA"), .imbart = 99.0});
    for (const char* e : {"8000000000401", "8000000000402", "8000000000400"}) ean(e, 40);
    article({.codart = 50, .desart = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678", .imbart = 120.0});
    ean("8000000000050", 50);
    article({.codart = 60, .desart = "ZUCCHERO", .imbart = 1000.0});
    ean("8000000000060", 60);
    article({.codart = 1234567, .desart = "CODICE LUNGO"});
    ean("8000000001234", 1234567);
    QList<meteor::ArticleFileProgress> seen;
    const meteor::ArticleFileResult r = meteor::writeArticleFile(
        *db, file(), [&](const meteor::ArticleFileProgress& p) { seen << p; });
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(readFile(file()), fixture("meteor_ord06b.dat"));
    // Nine records are written. The seven-digit code 1234567 is the only one reported as left out.
    EXPECT_EQ(r.written, 9);
    EXPECT_EQ(r.leftOut, QStringList{"1234567"});
    // Ten reports for nine records: the first carries the total 9 and the last reports 9 done.
    ASSERT_EQ(seen.size(), 10);
    EXPECT_EQ(seen.first().total, 9);
    EXPECT_EQ(seen.last().done, 9);

    // three records end the bar at 30000, seven pass it and show 0
    exec("DELETE FROM codean WHERE codare IN (30, 1234567, 777)");
    // Keeps the first `keep` codean rows in EAN order, rewrites the file and collects the bar
    // value of every report that has at least one record done.
    const auto bars = [&](int keep) {
        exec(
            "DELETE FROM codean WHERE rowid NOT IN (SELECT rowid FROM codean ORDER BY eanare "
            "LIMIT ?)",
            {keep});
        QList<int> out;
        EXPECT_TRUE(
            meteor::writeArticleFile(*db, file(), [&](const meteor::ArticleFileProgress& p) {
                if (p.done > 0) out << p.bar;
            }).ok());
        return out;
    };
    EXPECT_EQ(bars(7).last(), 0);
    EXPECT_EQ(bars(3), (QList<int>{10000, 20000, 30000}));
    EXPECT_EQ(records::splitLines(readFile(file())).size(), 3);  // rewritten, not appended
}

// With no codean rows the write still succeeds, and it creates an empty file rather than leaving
// none.
TEST_F(MeteorArticles, NothingToWriteAndNullFields) {
    exec("DELETE FROM codean");
    const meteor::ArticleFileResult empty = meteor::writeArticleFile(*db, file());
    EXPECT_TRUE(empty.ok());
    EXPECT_EQ(empty.written, 0);
    EXPECT_TRUE(QFile::exists(file()));
    EXPECT_TRUE(readFile(file()).isEmpty());

    // Article 66 has a null packaging and a null description, and its EAN row has a null EAN.
    // Article 0 is reached by an EAN row whose article is null.
    article({.codart = 66, .imbart = QVariant()});
    exec("UPDATE articolo SET desart = NULL WHERE codart = 66");
    exec("INSERT INTO codean (eanare, codare) VALUES (NULL, 66)");
    exec("INSERT INTO articolo (codart, desart, imbart, tipges) VALUES (0, 'ZERO', 1, 'M')");
    exec("INSERT INTO codean (eanare, codare) VALUES ('8000000000000', NULL)");
    const meteor::ArticleFileResult r = meteor::writeArticleFile(*db, file());
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // The expected bytes show nulls written as blanks for the EAN and description, and as "000"
    // for packaging. The quantity is "00000", the code is zero-padded to six, and each record ends
    // in CR LF. The row with a null article comes out with article 0's description and packaging.
    EXPECT_EQ(readFile(file()), QByteArray(13, ' ') + QByteArray(30, ' ') + "000" + "00000" +
                                    "000066\r\n" + "8000000000000" +
                                    QByteArray("ZERO").leftJustified(30, ' ') + "001" + "00000" +
                                    "000000\r\n");
}
