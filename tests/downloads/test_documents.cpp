// The conversion of the store's documents into the sibling program's import file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/db.h"
#include "downloads/document_fixture.h"
#include "downloads/documents.h"
#include "platform/settings.h"
#include "support/fixture.h"

using namespace testing_go;
namespace documents = downloads::documents;

namespace {

// Each test gets the main database with the document EANs seeded, plus the import folder
// \programmi\plano and the documents folder \omba. The test bodies take these as the default
// places.
class Documents : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        auto opened = db::main();
        ASSERT_TRUE(opened);
        db.emplace(*opened);
        seedDocumentEans(*db);
        QDir().mkpath(native("\\programmi\\plano"));
        QDir().mkpath(native("\\omba"));
    }
    void putDocuments() {
        for (const char* name : kDocumentFiles)
            writeFile(native(QString("\\omba\\") + name), documentFile(name));
    }
    QStringList importFolder() const {
        return QDir(native("\\programmi\\plano")).entryList(QDir::Files);
    }

    // Filled in SetUp once db::main() has opened, and used by the tests through *db.
    std::optional<platform::Database> db;
};

// Two files of store 000123 join into totfatture.txt in name order and convert into a single
// F00123.txt. The count is 4: two capital-C rows in each file, while the header, the lower-case c
// row and the empty line are not counted.
TEST_F(Documents, TwoDocumentFilesGiveOneImportFile) {
    putDocuments();
    // a file of the folder that is not a document stays out of the join
    writeFile(native("\\omba\\lisquar.txt"), "C not a document\r\n");
    // "c:" is the drive that the batch text and the default folders are built on, as the expected
    // batch shows.
    const documents::Outcome o = documents::reconvert("c:", *db);
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(readFile(native("\\programmi\\plano\\F00123.txt")), expectedImportFile());
    EXPECT_EQ(importFolder(), QStringList{"F00123.txt"});
    EXPECT_EQ(readFile(native("\\omba\\totfatture.txt")),
              documentFile(kDocumentFiles[0]) + documentFile(kDocumentFiles[1]));
    EXPECT_EQ(
        readFile(native("\\omba\\fatture_velt.bat")),
        "REM echo off\r\ncd c:\\omba\r\ncopy c:\\omba\\ibbe*.* c:\\omba\\totfatture.txt \r\n");
    // the work values of the last row
    ASSERT_TRUE(o.conversion.last);
    EXPECT_EQ(o.conversion.last->codart, 777);
    EXPECT_EQ(o.conversion.last->iva, "  ");
    EXPECT_EQ(o.conversion.last->quantita, 2.0f);
    EXPECT_EQ(o.conversion.rows, 4);
}

// The batch that fetches a store's documents unzips that store's zips into \omba and then joins
// the ibbe files. Every line ends in CR LF.
TEST(DocumentBatch, FetchBatchLines) {
    EXPECT_EQ(
        documents::fetchBatch("c:", "000123"),
        "REM echo off\r\ncd c:\\omba\r\nc:\\programmi\\winzip\\wzunzip c:\\omba\\000123*.zip\r\n"
        "copy c:\\omba\\ibbe*.* c:\\omba\\totfatture.txt \r\n");
}

TEST(DocumentRow, FieldsOfEdgeRows) {
    // A 139-column document row with every field set, which each case changes in place. Column 1
    // holds "C", so the conversion counts it as a document row.
    auto row = [](std::initializer_list<Column> changes, int length = 139) {
        QByteArray line = documentRow({{1, "C"},
                                       {2, "00042"},
                                       {7, "2020"},
                                       {11, "09"},
                                       {13, "27"},
                                       {16, "00123"},
                                       {26, "004711"},
                                       {38, "DESCRIZIONE                   "},
                                       {68, "PZ"},
                                       {70, " 4"},
                                       {78, "001234"},
                                       {86, "000012345"},
                                       {134, "000006"}},
                                      length);
        for (const Column& c : changes) line.replace(c.start - 1, c.text.size(), c.text);
        return line;
    };
    struct Case {
        const char* name;
        QByteArray line;
        int field;  // 1-based
        QByteArray expected;
    };
    // The expected values read the quantity at column 78 with two decimals. 001234 is 12.34, which
    // in thousandths is 0012340; divided by 6 it is 2.06 packs, so 0002. 1.50 / 3 = 0.5 rounds
    // away from zero to 0001, and 9.00 with divisor " 0 0 3" gives 0003. Year, month and day 2020,
    // 09, 27 give 27/09/20.
    const Case cases[] = {
        {"the example row, date", row({}), 4, "27/09/20"},
        {"the example row, packs", row({}), 8, "0002"},
        {"the example row, quantity in thousandths", row({}), 12, "0012340"},
        {"a half rounds away from zero", row({{78, "000150"}, {134, "000003"}}), 8, "0001"},
        {"divisor 0", row({{134, "000000"}}), 8, "0000"},
        {"divisor blank", row({{134, "      "}}), 8, "0000"},
        {"divisor not a number", row({{134, "ABCDEF"}}), 8, "0000"},
        {"divisor with blanks inside", row({{78, "000900"}, {134, " 0 0 3"}}), 8, "0003"},
        {"VAT 4 and a blank", row({{70, "4 "}}), 10, "04"},
        {"VAT blank", row({{70, "  "}}), 10, "00"},
        {"row ending before column 95: field 11", row({}, 94), 11, ""},
        {"row ending before column 95: packs", row({}, 94), 8, "0000"},
        {"quantity blank", row({{78, "      "}}), 8, "0000"},
        {"quantity not a number", row({{78, "12X456"}}), 8, "0000"},
        {"article code not a number", row({{26, "12A456"}}), 5, "000000"},
        {"number column blank", row({{2, "     "}}), 2, "000000"},
        {"; in the description", row({{38, "PANE;LATTE                    "}}), 7,
         "PANE,LATTE                    "},
        {"; in a column kept as it stands", row({{68, ";;"}}), 9, ",,"},
        {"no EAN for the code", row({}), 6, "             "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup finds no EAN for any code, so field 6 is thirteen blanks. Every output row
        // has fourteen ;-separated fields, ends with forty zeros in the last one, and is ended by
        // CR LF.
        const documents::Conversion conv =
            documents::convert(c.line + "\r\n", [](qint32) { return std::nullopt; });
        ASSERT_EQ(conv.rows, 1);
        ASSERT_TRUE(conv.content.endsWith("\r\n"));
        // The CR LF is cut off before the split, so it does not end up inside field 14.
        const QByteArrayList fields = conv.content.chopped(2).split(';');
        ASSERT_EQ(fields.size(), 14);
        EXPECT_EQ(fields[c.field - 1], c.expected);
        EXPECT_EQ(fields[13], QByteArray(40, '0'));
    }
}

TEST(DocumentRow, OnlyCapitalCRowsCount) {
    // An empty line, a lower-case c row and a row starting with X: none starts with a capital C,
    // so there are no rows, no document number and no content.
    const QByteArray joined = "\r\nc lower\r\nX" + QByteArray(30, ' ') + "\r\n";
    const documents::Conversion conv = documents::convert(joined, {});
    EXPECT_EQ(conv.rows, 0);
    EXPECT_TRUE(conv.documentNumber.isEmpty());
    EXPECT_TRUE(conv.content.isEmpty());
}

TEST_F(Documents, DocumentNumberMustBeLettersDigitsOrBlanks) {
    struct Case {
        QByteArray number;
        QString file;  // empty: refused
    };
    // The document number at column 16 names the file F<number>.txt. Letters, digits and blanks
    // pass, even "A1 b2". A "/", "\" or "." refuses the number, and the error names it.
    const Case cases[] = {{"00123", "F00123.txt"},
                          {"A1 b2", "FA1 b2.txt"},
                          {"../x", {}},
                          {"12/34", {}},
                          {"1\\2.3", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        // The import folder is emptied and made again for each case, so importFolder() shows only
        // what this case wrote.
        QDir(native("\\programmi\\plano")).removeRecursively();
        QDir().mkpath(native("\\programmi\\plano"));
        writeFile(native("\\omba\\totfatture.txt"),
                  documentRow({{1, "C"}, {16, c.number}}) + "\r\n");
        const documents::Outcome o = documents::convertJoinedFile(
            native("\\omba\\totfatture.txt"), native("\\programmi\\plano"), *db);
        EXPECT_EQ(o.ok, !c.file.isEmpty()) << o.error.toStdString();
        EXPECT_EQ(importFolder(), c.file.isEmpty() ? QStringList() : QStringList{c.file});
        if (c.file.isEmpty()) {
            EXPECT_TRUE(o.error.contains(QString::fromLatin1(c.number)));
        }
    }
    // nothing was written beside or above the folder
    EXPECT_FALSE(QFile::exists(native("\\programmi\\x.txt")));
    EXPECT_FALSE(QFile::exists(native("\\programmi\\plano\\F12")));
}

// With no capital-C row the document number is empty, so the import file is the empty F.txt.
TEST_F(Documents, JoinedFileWithoutDocumentRowsGivesAnEmptyFDotTxt) {
    writeFile(native("\\omba\\ibbe0001.000123"), "HTESTATA\r\nc minuscola\r\n");
    const documents::Outcome o = documents::reconvert("c:", *db);
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(importFolder(), QStringList{"F.txt"});
    EXPECT_TRUE(readFile(native("\\programmi\\plano\\F.txt")).isEmpty());
}

// The three steps share one root and build on each other. Without documents nothing is written at
// all. With documents but the setting pointing at a missing folder, the error names the setting's
// key and the folder, written with "/", and the folder is not created. Once the folder exists, the
// conversion writes there.
TEST_F(Documents, RefusalsWriteNothing) {
    // no document file at all
    documents::Outcome o = documents::reconvert("c:", *db);
    EXPECT_EQ(o.error, documents::kNoDocuments);
    EXPECT_FALSE(QFile::exists(native("\\omba\\totfatture.txt")));
    EXPECT_FALSE(QFile::exists(native("\\omba\\fatture_velt.bat")));
    EXPECT_TRUE(importFolder().isEmpty());

    // the sibling program's folder is missing: the message names it and its setting
    putDocuments();
    platform::Settings::setValue(platform::Key::DocumentsImportFolder, "\\gestionale\\import");
    o = documents::reconvert("c:", *db);
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.error.contains("documents/import_folder"));
    EXPECT_TRUE(o.error.contains("gestionale/import"));
    EXPECT_FALSE(QDir(native("\\gestionale")).exists());

    // the folder of the setting once it is there
    QDir().mkpath(native("\\gestionale\\import"));
    o = documents::reconvert("c:", *db);
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(readFile(native("\\gestionale\\import\\F00123.txt")), expectedImportFile());
}

}  // namespace
