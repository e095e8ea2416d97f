/*
 * Checks fixed-width records in the 1252 code page. A Layout lists 1-based fields with width,
 * alignment and pad byte; write fills them from named values, and Record reads fields back by
 * cutting or padding its line. decode fills struct members directly, and readFile, writeFile and
 * splitLines move records through files with their line endings. kLayout leaves byte 34 unused, so
 * writing must fill gaps as well as fields.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/cp1252.h"
#include "common/numbers.h"
#include "common/records.h"

using records::Align;

namespace {
// A small layout with a gap (position 34) between two fields.
const records::Layout kLayout = {
    {"code", 1, 6, Align::Right, '0'},
    {"desc", 7, 20, Align::Left, ' '},
    {"price", 27, 7, Align::Right, '0'},
    {"flag", 35, 1, Align::Left, ' '},
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

TEST(Cp1252, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all += char(b);
    // Each of the 256 byte values must come back unchanged from decode then encode, so a record's
    // bytes survive passing through text.
    EXPECT_EQ(cp1252::encode(cp1252::decode(all)), all);
}

TEST(Cp1252, EuroAccentsAndUnmappable) {
    const QString text = QString::fromUtf8("€ è à ù Œ Ž ÿ “x” – 中 😀");
    const QByteArray bytes("\x80 \xE8 \xE0 \xF9 \x8C \x8E \xFF \x93x\x94 \x96 ? ?");
    // Characters outside the code page are written as one '?' each, including the emoji that takes
    // two UTF-16 units.
    EXPECT_EQ(cp1252::encode(text), bytes);
    EXPECT_EQ(cp1252::decode("\x80\xE8\x9F"), QString::fromUtf8("€èŸ"));
}

TEST(Records, WritesAndReadsALayoutByteForByte) {
    EXPECT_EQ(records::length(kLayout), 35);
    const records::Values in = {
        {"code", "42"},
        {"desc", QString::fromUtf8("Caffè €spresso più")},
        {"price", "1234"},
        {"flag", "*"},
    };
    const QByteArray rec = records::write(kLayout, in);
    // The code is right-aligned over zeros. The description is encoded and blank-padded to 20
    // bytes and the price zero-padded to 7. The unused byte 34 before the flag is a blank.
    const QByteArray expected("000042Caff\xE8 \x80spresso pi\xF9  0001234 *");
    EXPECT_EQ(rec, expected);

    const records::Record out(rec, records::length(kLayout));
    EXPECT_EQ(out.text(records::field(kLayout, "code")), "000042");
    EXPECT_EQ(out.text(records::field(kLayout, "desc")), QString::fromUtf8("Caffè €spresso più  "));
    EXPECT_EQ(out.text(records::field(kLayout, "price")), "0001234");
    EXPECT_EQ(out.text(records::field(kLayout, "flag")), "*");

    // through a file: CR LF after each record, the bytes back unchanged
    QTemporaryDir dir;
    const QString path = dir.filePath("articoli.dat");
    const QByteArray second =
        records::write(kLayout, {{"code", "7"}, {"desc", QString::fromUtf8("Perché")}});
    ASSERT_TRUE(records::writeFile(path, {rec, second}));
    EXPECT_EQ(readAll(path), rec + "\r\n" + second + "\r\n");
    QList<QByteArray> lines;
    ASSERT_TRUE(records::readFile(path, &lines));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], rec);
    EXPECT_EQ(records::Record(lines[1], records::length(kLayout))
                  .text(records::field(kLayout, "desc"))
                  .trimmed(),
              QString::fromUtf8("Perché"));
}

TEST(Records, LongValuesKeepTheirFirstBytes) {
    const QByteArray rec =
        records::write(kLayout, {{"code", "1234567"}, {"desc", QString(25, 'x')}});
    EXPECT_EQ(rec.left(6), "123456");  // a right-aligned number too keeps its first bytes
    EXPECT_EQ(rec.mid(6, 20), QByteArray(20, 'x'));
    EXPECT_EQ(rec.mid(26, 7), "0000000");  // a missing value is all padding
}

TEST(Records, ARecordCutsOrPadsItsLineAndDecodesOnlyTheFieldsAsked) {
    struct Row {
        const char* name;
        QByteArray line;
        int length;
        records::Field field;
        QByteArray bytes;
        QString text;
    };
    // Fields are 1-based. bytes stops at the record length or at the line's end, while text pads
    // with blanks up to the field width inside the record. For example, line "ABC", length 6,
    // field at 5 width 2 gives no bytes but two blanks of text. A field past the record, of zero
    // width or at position 0 gives nothing.
    const Row rows[] = {
        {"inside a long line", "ABCDEFGH", 8, {"x", 2, 3}, "BCD", "BCD"},
        {"cut where the record ends", "ABCDEFGH", 6, {"x", 5, 3}, "EF", "EF"},
        {"a short line pads with blanks", "ABC", 6, {"x", 2, 4}, "BC", "BC  "},
        {"past the line, inside the record", "ABC", 6, {"x", 5, 2}, "", "  "},
        {"past the record", "ABCDEFGH", 6, {"x", 7, 2}, "", ""},
        {"no width", "ABC", 6, {"x", 2, 0}, "", ""},
        {"before the first byte", "ABC", 6, {"x", 0, 2}, "", ""},
        {"Windows-1252", "\x80\xE8", 3, {"x", 1, 3}, "\x80\xE8", QString::fromUtf8("€è ")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const records::Record record(r.line, r.length);
        EXPECT_EQ(record.bytes(r.field).toByteArray(), r.bytes);
        EXPECT_EQ(record.text(r.field), r.text);
    }
    // a number field reads as num::val reads its text
    const records::Field number{"n", 1, 20};
    // The lines include embedded blanks, a trailing 1252 byte, empty input and more digits than a
    // double holds, and each must give exactly what val gives.
    for (const QByteArray& line :
         {QByteArray(" 12 3 "), QByteArray("-3"), QByteArray("1.5kg"), QByteArray("5\x80"),
          QByteArray(), QByteArray("1e3"), QByteArray("999999999999999"),
          QByteArray("12345678901234567890")}) {
        SCOPED_TRACE(line.constData());
        EXPECT_EQ(records::Record(line, 20).number(number), num::val(cp1252::decode(line)));
    }

    // text with no field covers the whole record, padding a short line and cutting a long one. An
    // unknown field name yields a field that reads as empty.
    EXPECT_EQ(records::Record("AB", 4).text(), "AB  ");
    EXPECT_EQ(records::Record("ABCDEF", 4).text(), "ABCD");
    EXPECT_EQ(records::field(kLayout, "price").start, 27);
    EXPECT_EQ(records::Record("ABC", 3).text(records::field(kLayout, "none")), "");

    // straight into a record's members: each as wide as its field, a short line padded
    struct Article {
        QString code, desc, unused;
    };
    const records::LayoutOf<Article> layout = {{{"code", 1, 6}, &Article::code},
                                               {{"desc", 7, 5}, &Article::desc}};
    // Members left out of the layout keep their default value, which is why unused stays a null
    // QString.
    EXPECT_EQ(records::length(layout), 11);
    const Article a = records::decode(layout, "000042Caff\xE8XYZ");
    EXPECT_EQ(a.code, "000042");
    EXPECT_EQ(a.desc, QString::fromUtf8("Caffè"));
    EXPECT_TRUE(a.unused.isNull());
    const Article shortLine = records::decode(layout, "0042");
    EXPECT_EQ(shortLine.code, "0042  ");
    EXPECT_EQ(shortLine.desc, "     ");
}

TEST(Records, BytesAreWrittenAsTheyStand) {
    // the same record as from text, with nothing encoded; a missing value is padding
    EXPECT_EQ(records::writeBytes(kLayout, {"42", "Caff\xE8", "1234567890"}),
              records::write(kLayout, QStringList{"42", QString::fromUtf8("Caffè"), "1234567890"}));
    // A value list shorter than the layout leaves the other fields as padding. The two bytes sit
    // right-aligned in the six-byte code field after four zeros.
    EXPECT_EQ(records::writeBytes(kLayout, {"\x80\x81"}),
              QByteArray("0000\x80\x81") + QByteArray(20, ' ') + "0000000  ");
}

TEST(Records, LineEndsCrLfLoneCrLoneLfAndAnUnendedLastLine) {
    struct Row {
        const char* name;
        QByteArray content;
        QList<QByteArray> lines;
    };
    // CR LF, a lone CR and a lone LF each end one line, so LF followed by CR makes two endings. An
    // unended last line still counts, and empty content gives no lines.
    const Row rows[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"last line without an ending", "a\r\nb", {"a", "b"}},
        {"lone LF", "a\nb\r\nc\n", {"a", "b", "c"}},
        {"empty lines count", "\r\n\r\n", {"", ""}},
        {"empty lines between lone LFs count", "a\n\nb", {"a", "", "b"}},
        {"CR then CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"LF then CR", "a\n\rb", {"a", "", "b"}},
        {"empty file", "", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(records::splitLines(r.content), r.lines);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath("dati.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("8001234567890,3\r8009876543210,5\r\n12345678,1");
    f.close();
    QList<QByteArray> lines;
    ASSERT_TRUE(records::readFile(path, &lines));
    EXPECT_EQ(lines, (QList<QByteArray>{"8001234567890,3", "8009876543210,5", "12345678,1"}));
}

TEST(Records, FileErrorsAreReported) {
    QTemporaryDir dir;
    QString error;
    QList<QByteArray> lines;
    // Each failure returns false and fills the optional error text, for a missing file on reading
    // and a missing folder on writing.
    EXPECT_FALSE(records::readFile(dir.filePath("missing.dat"), &lines, &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(records::writeFile(dir.filePath("no/such/folder/out.dat"), {"x"}, &error));
    EXPECT_FALSE(error.isEmpty());
}
