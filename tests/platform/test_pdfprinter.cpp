// The PDF printer of the order form: the path helpers, the printer lookup, and a print that lands
// whole in the file its options name.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/pdfprinter.h"
#include "platform/printer.h"
#include "support/fixture.h"

using platform::PdfPrinter;
using platform::PrintJob;

namespace {

// One input path and the five parts SplitPath is expected to give for it.
struct SplitCase {
    const char* name;
    QString full;
    QString drive, path, filename, file, extension;
};

TEST(PdfPaths, SplitPathCases) {
    const QString kept = "kept";  // what an output the path does not determine keeps
    const SplitCase cases[] = {
        {"drive file", "C:\\omba\\ORD00012300045.pdf", "C:", "C:\\omba", "ORD00012300045.pdf",
         "ORD00012300045", "pdf"},
        {"root file", "C:\\a.pdf", "C:", "C:\\", "a.pdf", "a", "pdf"},
        {"unc share", "\\\\server\\share\\a.b.pdf", "\\\\server", "\\\\server\\share", "a.b.pdf",
         "a.b", "pdf"},
        {"bare server", "\\\\server", "\\\\server", "", "", "", ""},
        {"bare name", "nome.pdf", kept, "", "nome.pdf", "nome", "pdf"},
        {"blanks only", "   ", kept, "", "   ", "   ", ""},
        {"empty", "", kept, "", "", "", ""},
        {"colon without backslash", "C:a.txt", kept, "C", "a.txt", "a", "txt"},
        {"native path", "/radice/omba/ORD1.pdf", kept, "/radice/omba", "ORD1.pdf", "ORD1", "pdf"},
        {"native root file", "/a.pdf", kept, "/", "a.pdf", "a", "pdf"},
    };
    for (const SplitCase& c : cases) {
        // Every output starts as "kept", so the test sees which parts SplitPath leaves untouched:
        // the drive stays as it was when the path names no drive or server.
        QString drive = kept, path = kept, filename = kept, file = kept, extension = kept;
        platform::SplitPath(c.full, drive, path, filename, file, extension);
        EXPECT_EQ(drive, c.drive) << c.name;
        EXPECT_EQ(path, c.path) << c.name;
        EXPECT_EQ(filename, c.filename) << c.name;
        EXPECT_EQ(file, c.file) << c.name;
        EXPECT_EQ(extension, c.extension) << c.name;
    }
}

// CompletePath trims the caller's string in place and returns it with one trailing backslash
// unless it already ends in one: "  C:\\omba  " leaves the variable as "C:\\omba" and returns
// "C:\\omba\\"; blanks alone return "\\", and empty stays empty.
TEST(PdfPaths, CompletePathTrimsTheCallersTextAndAddsOneBackslash) {
    struct Case {
        QString in, result, after;
    } cases[] = {
        {"C:\\omba", "C:\\omba\\", "C:\\omba"},
        {"C:\\omba\\", "C:\\omba\\", "C:\\omba\\"},
        {"  C:\\omba  ", "C:\\omba\\", "C:\\omba"},
        {"   ", "\\", ""},
        {"", "", ""},
    };
    for (Case& c : cases) {
        QString path = c.in;
        EXPECT_EQ(platform::CompletePath(path), c.result) << c.in.toStdString();
        EXPECT_EQ(path, c.after) << c.in.toStdString();
    }
}

// Returns the index of the name matched without regard to case, or 0 when none matches, an empty
// list included.
TEST(PdfPaths, PrinterLookupIgnoresCaseAndFallsBackToTheFirst) {
    const QStringList printers{"Laser Ufficio", "PDFCreator", "Etichette"};
    EXPECT_EQ(platform::cerca_stampante(printers, "pdfcreator"), 1);
    EXPECT_EQ(platform::cerca_stampante(printers, "ETICHETTE"), 2);
    EXPECT_EQ(platform::cerca_stampante(printers, "Nessuna"), 0);
    EXPECT_EQ(platform::cerca_stampante({}, "PDFCreator"), 0);
}

TEST(PdfPaths, NoticeLines) {
    platform::PdfNotice ready;
    ready.ready = true;
    ready.file = "/r/omba/ORD00012300045.pdf";
    ready.seconds = 4;
    // A ready notice quotes the file and gives the seconds taken; an error notice gives the number
    // in brackets and then the text.
    EXPECT_EQ(ready.logLine(), "\"/r/omba/ORD00012300045.pdf\" was created! (4 seconds)");
    platform::PdfNotice err;
    err.errorNumber = 5;
    err.errorText = "disco pieno";
    EXPECT_EQ(err.logLine(), "Error[5]: disco pieno");
}

class PdfPrinterTest : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        PrintJob::resetPrinter();
        PrintJob::setCapture(false);
    }
    static void draw(PrintJob& job) {
        job.moveTo(100, 100);
        job.printLine("ordine di prova");
    }
    // Starts the printer, then switches autosave on with the given folder and file name; a Windows
    // folder such as "c:\\omba" resolves under the test root.
    PdfPrinter printerFor(const QString& folder, const QString& name) {
        PdfPrinter p;
        p.start();
        platform::PdfOptions o;
        o.autoSaveDirectory = folder;
        o.autoSaveFilename = name;
        o.useAutoSave = 1;
        o.useAutoSaveDirectory = 1;
        p.setOptions(o);
        return p;
    }
};

TEST_F(PdfPrinterTest, AnOlderFileOfTheNameIsReplacedByTheNewDocument) {
    const QString target = native("\\omba\\ORD00012300045.pdf");
    // The stale content is replaced: after printing, the file starts with the PDF header.
    writeFile(target, "vecchio");
    const PdfPrinter p = printerFor("c:\\omba", "ORD00012300045.pdf");
    EXPECT_EQ(p.outputFile(), target);
    PrintJob job;
    draw(job);
    const platform::PdfNotice n = p.print(job);
    ASSERT_TRUE(n.ready) << n.logLine().toStdString();
    EXPECT_EQ(n.file, target);
    EXPECT_GE(n.seconds, 0);
    EXPECT_TRUE(readFile(target).startsWith("%PDF"));
}

TEST_F(PdfPrinterTest, AFileThatCannotBeWrittenIsAnErrorNotice) {
    // the folder's place is taken by a file
    writeFile(native("\\omba"), "not a folder");
    const PdfPrinter p = printerFor("c:\\omba\\sotto", "x.pdf");
    PrintJob job;
    draw(job);
    const platform::PdfNotice n = p.print(job);
    EXPECT_FALSE(n.ready);
    EXPECT_EQ(n.errorNumber, platform::PdfNoFolder);
    EXPECT_TRUE(n.logLine().startsWith("Error[2]: ")) << n.logLine().toStdString();

    PdfPrinter off = printerFor("c:\\omba", "x.pdf");
    platform::PdfOptions o = off.options();
    // With autosave switched off there is no file to write, and the notice carries PdfNoFile.
    o.useAutoSave = 0;
    off.setOptions(o);
    PrintJob job2;
    draw(job2);
    EXPECT_EQ(off.print(job2).errorNumber, platform::PdfNoFile);
}

}  // namespace
