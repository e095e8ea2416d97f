// The workbook layer against .xlsx files made and read back by openpyxl, and against hostile files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "platform/workbook.h"
#include "support/xlsx.h"

using platform::Workbook;
using testing_go::makeXlsx;
using testing_go::readXlsx;
using testing_go::runPython;

namespace {

class WorkbookTest : public ::testing::Test {
protected:
    // Asserting here stops the test before any helper builds a path inside a directory that could
    // not be created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Write failures are not ignored. An ASSERT inside a void helper returns only from the helper,
    // but the failure is still recorded against the running test.
    void write(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A workbook written part by part, for what openpyxl never writes (shared strings with rich
    // runs, prefixed names, a DTD): `parts` maps entry names to their XML.
    void rawXlsx(const QString& name, const QJsonObject& parts) const {
        // The script takes the archive path as argv[1] and a JSON object as argv[2]. Each key
        // becomes a deflated zip entry holding its value as text, so any XML can be packaged
        // without openpyxl rewriting it.
        static const QString code = QStringLiteral(R"(
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for n, text in json.loads(sys.argv[2]).items():
        z.writestr(n, text)
)");
        // Compact JSON keeps the whole part map in one command-line argument.
        runPython(code, {path(name),
                         QString::fromUtf8(QJsonDocument(parts).toJson(QJsonDocument::Compact))});
    }
    // The parts of a one-sheet workbook whose sheet XML is `sheetXml`.
    static QJsonObject onePart(const QString& sheetXml, const QString& shared = QString()) {
        // This is a minimal package. The workbook part uses the x: prefix for the main namespace
        // and has one sheet "Dati" at rId1. rId2 always points at sharedStrings.xml, even when no
        // such part is added.
        QJsonObject p{
            {"[Content_Types].xml",
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
            {"_rels/.rels",
             "<Relationships "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
             "officeDocument\" "
             "Target=\"xl/workbook.xml\"/></Relationships>"},
            {"xl/workbook.xml",
             "<x:workbook xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
             "relationships\"><x:sheets>"
             "<x:sheet name=\"Dati\" sheetId=\"1\" r:id=\"rId1\"/></x:sheets></x:workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<Relationships "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
             "worksheet\" "
             "Target=\"worksheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId2\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
             "sharedStrings\" "
             "Target=\"sharedStrings.xml\"/></Relationships>"},
            {"xl/worksheets/sheet1.xml", sheetXml},
        };
        // The shared-strings part is only written when a text is given; otherwise the rId2
        // relationship is left without a target part.
        if (!shared.isEmpty()) p.insert("xl/sharedStrings.xml", shared);
        return p;
    }
    // QTemporaryDir removes itself and its contents when the fixture is destroyed, so files never
    // leak between tests.
    QTemporaryDir dir;
};

TEST_F(WorkbookTest, ReadsValuesAndDisplayedTextsOfASheetFoundWithoutRegardToCase) {
    // Each cell is [row, column, value] with an optional fourth number format. The sheet name is
    // upper case here but is looked up in lower case below.
    makeXlsx(
        path("dati.xlsx"),
        {{"sheets",
          QJsonArray{
              QJsonObject{
                  {"name", "FOGLIO1"},
                  {"cells",
                   QJsonArray{QJsonArray{1, 1, 8001234567890.0}, QJsonArray{1, 2, "0012345678905"},
                              QJsonArray{1, 3, "2,5"}, QJsonArray{1, 5, 2.5},
                              QJsonArray{1, 6, true}, QJsonArray{3, 1, 8001234567890.0, "0"},
                              QJsonArray{3, 2, 0.15, "0%"}, QJsonArray{3, 3, 1234.5, "#,##0.00"},
                              QJsonArray{3, 4, 1.0 / 3}, QJsonArray{3, 5, 45000, "dd/mm/yyyy"},
                              QJsonArray{3, 6, 1.23456e95, "dd/mm/yyyy"}}}},
              QJsonObject{{"name", "Altro"},
                          {"cells", QJsonArray{QJsonArray{2, 2, "secondo"}}}}}}});
    QString error;
    auto wb = Workbook::open(path("dati.xlsx"), &error);
    ASSERT_TRUE(wb) << error.toStdString();
    // Names keep their stored case and the workbook's order, even though lookup ignores case.
    EXPECT_EQ(wb->sheetNames(), (QStringList{"FOGLIO1", "Altro"}));
    platform::Sheet* s = wb->sheet("foglio1", &error);
    ASSERT_TRUE(s) << error.toStdString();
    // The last row is 3 even though row 2 has no cells; empty rows inside the range still count.
    EXPECT_EQ(s->lastRow(), 3);

    struct Case {
        const char* what;
        int row, column;
        QVariant value;
        QString text;
    };
    // `text` is the displayed text in the Italian style: a decimal comma, dot thousands and "VERO"
    // for true. For example, 1234.5 under "#,##0.00" shows as "1.234,50", 0.15 under "0%" shows as
    // "15%", and the 13-digit number under General collapses to "8,00123E+12".
    const Case cases[] = {
        {"13-digit EAN stored as a number", 1, 1, 8001234567890.0, "8,00123E+12"},
        {"EAN text with a leading zero", 1, 2, QString("0012345678905"), "0012345678905"},
        {"decimal comma in a text", 1, 3, QString("2,5"), "2,5"},
        {"empty cell", 1, 4, QVariant(), ""},
        {"General number", 1, 5, 2.5, "2,5"},
        {"boolean", 1, 6, true, "VERO"},
        {"empty row", 2, 1, QVariant(), ""},
        {"EAN number formatted 0", 3, 1, 8001234567890.0, "8001234567890"},
        {"percent format", 3, 2, 0.15, "15%"},
        {"thousands format", 3, 3, 1234.5, "1.234,50"},
        {"General fraction", 3, 4, 1.0 / 3, "0,333333333"},
        {"date format", 3, 5, 45000.0, "15/03/2023"},
        {"a number past every date keeps its figure", 3, 6, 1.23456e95, "1,23456E+95"},
    };
    // SCOPED_TRACE labels any failure in this iteration with the case's description.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(s->value(c.row, c.column), c.value);
        EXPECT_EQ(s->text(c.row, c.column), c.text);
    }
    // The error pointer is optional. An upper-case lookup still finds "Altro".
    platform::Sheet* other = wb->sheet("ALTRO");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->value(2, 2).toString(), "secondo");
    EXPECT_FALSE(wb->sheet("promozione", &error));
    // The message names the file by its bare name, not the temporary path.
    EXPECT_EQ(error, "Il file dati.xlsx non ha il foglio promozione");
}

TEST_F(WorkbookTest, ReadsSharedRichAndInlineStringsUnderPrefixedNames) {
    // The XML is hand-written because openpyxl never writes this. A1 and B1 point at shared
    // strings 1 and 0. The third cell has no `r`, so it takes column 3 from its position. The
    // second row has no `r` either, so it follows row 1.
    const QString sheet =
        "<?xml version=\"1.0\"?><x:worksheet "
        "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"s\"><x:v>1</x:v></x:c><x:c r=\"B1\" "
        "t=\"s\"><x:v>0</x:v></x:c>"
        "<x:c t=\"inlineStr\"><x:is><x:t>terza</x:t></x:is></x:c></x:row>"
        "<x:row><x:c r=\"A2\" t=\"str\"><x:f>A1</x:f><x:v>calcolo</x:v></x:c><x:c "
        "r=\"C2\"><x:v>7</x:v></x:c></x:row>"
        "</x:sheetData></x:worksheet>";
    // Shared string 1 is split into two rich runs plus a phonetic `rPh` run.
    const QString shared =
        "<sst "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>uno</t></si>"
        "<si><r><t>due </t></r><r><t>parti</t></r><rPh><t>fonetica</t></rPh></si></sst>";
    rawXlsx("grezzo.xlsx", onePart(sheet, shared));
    QString error;
    auto wb = Workbook::open(path("grezzo.xlsx"), &error);
    ASSERT_TRUE(wb) << error.toStdString();
    platform::Sheet* s = wb->sheet("dati", &error);
    ASSERT_TRUE(s) << error.toStdString();
    // The runs are joined and the phonetic text "fonetica" is left out.
    EXPECT_EQ(s->value(1, 1).toString(), "due parti");
    EXPECT_EQ(s->value(1, 2).toString(), "uno");
    EXPECT_EQ(s->value(1, 3).toString(), "terza");
    // A formula cell of type "str" yields its cached value, not the formula text.
    EXPECT_EQ(s->value(2, 1).toString(), "calcolo");
    EXPECT_EQ(s->value(2, 3).toDouble(), 7.0);
}

TEST_F(WorkbookTest, RefusesFilesItCannotTrustWithAMessageNamingThem) {
    // Eight signature bytes plus 512 zeros. The case table expects the Excel 97-2003 message for
    // this file, not the generic invalid-file one.
    write("vecchio.xls", QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(512, '\0'));
    // Plain semicolon-separated text under an .xlsx name is not a zip archive at all.
    write("testo.xlsx", "Codice;Quantita\r\n1;2\r\n");
    // 200 MiB of zeros packed into a few hundred kilobytes.
    runPython(QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    with z.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as f:
        block = b"\0" * (1 << 20)
        for _ in range(200):
            f.write(block)
)"),
              {path("bomba.xlsx")});
    // An internal DTD with nested entities, where &b; expands to five copies of &a;. Only the
    // sheet part carries it, so the workbook opens and the refusal comes from `sheet()`.
    const QString entity =
        "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
        "\"&a;&a;&a;&a;&a;\">]>"
        "<worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row "
        "r=\"1\">"
        "<c r=\"A1\" t=\"inlineStr\"><is><t>&b;</t></is></c></row></sheetData></worksheet>";
    rawXlsx("entita.xlsx", onePart(entity));

    struct Case {
        const char* file;
        QString message;
    };
    // manca.xlsx is never created, which covers the missing-file message.
    const Case cases[] = {
        {"vecchio.xls",
         "Il file vecchio.xls è in formato Excel 97-2003 (.xls), che il programma non legge: "
         "salvarlo "
         "in formato .xlsx"},
        {"testo.xlsx", "Il file testo.xlsx non è una cartella di lavoro Excel (.xlsx) valida"},
        {"bomba.xlsx", "Il file bomba.xlsx è troppo grande per essere letto"},
        {"manca.xlsx", "Il file manca.xlsx non esiste"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QString error;
        EXPECT_FALSE(Workbook::open(path(c.file), &error));
        EXPECT_EQ(error, c.message);
    }
    QString error;
    auto wb = Workbook::open(path("entita.xlsx"), &error);
    ASSERT_TRUE(wb) << error.toStdString();
    // A sheet that cannot be parsed is reported with both the sheet and the file named, distinct
    // from the file-level messages above.
    EXPECT_FALSE(wb->sheet("Dati", &error));
    EXPECT_EQ(error, "Il foglio Dati del file entita.xlsx non è leggibile");
}

TEST_F(WorkbookTest, RowsAndEntriesPastTheLimitsAreRefused) {
    QJsonArray cells;
    // There are 30 rows, one cell each, so the sheet exceeds the limit of 20 below.
    for (int r = 1; r <= 30; ++r) cells.append(QJsonArray{r, 1, r});
    makeXlsx(path("righe.xlsx"),
             {{"sheets", QJsonArray{QJsonObject{{"name", "Foglio1"}, {"cells", cells}}}}});
    QString error;
    // The options use designated initializers, so the other limits keep their defaults. The row
    // limit is only checked when a sheet is read, so `open` still succeeds.
    auto wb = Workbook::open(path("righe.xlsx"), &error, {.maxRows = 20});
    ASSERT_TRUE(wb);
    EXPECT_FALSE(wb->sheet("Foglio1", &error));
    EXPECT_EQ(error, "Il foglio Foglio1 del file righe.xlsx ha più di 20 righe");
    // An openpyxl archive has more than three entries, so the entry limit fails at `open` with the
    // same wording as the zip bomb.
    EXPECT_FALSE(Workbook::open(path("righe.xlsx"), &error, {.maxEntries = 3}));
    EXPECT_EQ(error, "Il file righe.xlsx è troppo grande per essere letto");
}

TEST_F(WorkbookTest, AFilledTemplateKeepsItsFormatsWidthsAndOtherSheets) {
    // The template has a placeholder in bold B1, a note in row 40, column C at width 42 and a
    // second sheet. All of these must survive the fill.
    makeXlsx(
        path("origine.xlsx"),
        {{"sheets", QJsonArray{QJsonObject{{"name", "Foglio1"},
                                           {"cells", QJsonArray{QJsonArray{1, 2, "segnaposto"},
                                                                QJsonArray{40, 1, "nota"}}},
                                           {"widths", QJsonObject{{"C", 42}}},
                                           {"bold", QJsonArray{"B1"}}},
                               QJsonObject{{"name", "Istruzioni"},
                                           {"cells", QJsonArray{QJsonArray{1, 1, "leggere"}}}}}}});
    // The template's bytes are captured before any work, to prove later that saving never touches
    // it.
    const QByteArray templateBytes = [&] {
        QFile f(path("origine.xlsx"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The destination already exists with junk content; `save` must replace it whole.
    write("000042ordexc.xlsx", "an older export");

    QString error;
    auto wb = Workbook::open(path("origine.xlsx"), &error);
    ASSERT_TRUE(wb) << error.toStdString();
    platform::Sheet* s = wb->sheet("foglio1");
    ASSERT_TRUE(s);
    // The values cover an integer, a leading-zero code as text, text with edge spaces and the XML
    // specials & < >, a fraction, and a whole double.
    s->setValue(1, 1, 123);
    s->setValue(1, 2, QString("0012345678905"));
    s->setValue(1, 3, QString(" Pasta & <sugo> "));
    s->setValue(1, 4, 1.2345);
    // 3.0 reads back through openpyxl as int 3, so a whole double is written without a fractional
    // part.
    s->setValue(1, 5, 3.0);
    s->setValue(2, 1, 7);
    s->setValue(2, 5, 2.5);
    ASSERT_TRUE(wb->save(path("000042ordexc.xlsx"), &error)) << error.toStdString();

    const QJsonObject back = readXlsx(path("000042ordexc.xlsx"), "Foglio1");
    const QJsonArray rows = back["rows"].toArray();
    ASSERT_GE(rows.size(), 40);
    // B1's placeholder is replaced, and C1's text keeps its spaces and specials verbatim.
    EXPECT_EQ(rows[0].toArray(), (QJsonArray{123, "0012345678905", " Pasta & <sugo> ", 1.2345, 3}));
    EXPECT_EQ(back["types"].toArray()[0].toArray(),
              (QJsonArray{"int", "str", "str", "float", "int"}));
    EXPECT_EQ(rows[1].toArray()[0], 7);
    EXPECT_EQ(rows[1].toArray()[4], 2.5);
    // Row 40 was never set, so it must still carry the template's note.
    EXPECT_EQ(rows[39].toArray()[0], "nota");
    EXPECT_EQ(back["widths"].toObject()["C"].toDouble(), 42.0);
    // Overwriting B1 keeps its bold style.
    EXPECT_TRUE(back["bold"].toArray().contains("B1"));
    EXPECT_EQ(back["sheets"].toArray(), (QJsonArray{"Foglio1", "Istruzioni"}));
    EXPECT_EQ(readXlsx(path("000042ordexc.xlsx"), "Istruzioni")["rows"].toArray()[0].toArray()[0],
              "leggere");

    // The template is never written, and no temporary file is left beside the result.
    QFile t(path("origine.xlsx"));
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), templateBytes);
    // Only the two files remain: the old export was replaced in place and no temporary or hidden
    // file is left over.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"000042ordexc.xlsx", "origine.xlsx"}));

    // Our own output reads back through the layer too.
    auto again = Workbook::open(path("000042ordexc.xlsx"), &error);
    ASSERT_TRUE(again) << error.toStdString();
    EXPECT_EQ(again->sheet("Foglio1")->value(1, 2).toString(), "0012345678905");
    // A value written as 2.5 displays as "2,5" under General when read back.
    EXPECT_EQ(again->sheet("Foglio1")->text(2, 5), "2,5");
}

}  // namespace
