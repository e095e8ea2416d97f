/*
 * Tests the print job, which records text, lines and boxes page by page from a movable current
 * position under a user scale. At endDoc it sends the document to memory (capture), to a PDF file
 * or to a default-printer callback. The fixture clears the PDF environment variable and folder,
 * resets the shared printer and turns capture on both before and after each test. So each job
 * starts from Arial 10 in twips, and no test leaks a folder or printer hook into the next. Tests
 * that check real output turn capture off and read the PDF back through the external pdftotext
 * tool, splitting pages on form feeds.
 */
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>

#include "platform/printer.h"
#include "platform/settings.h"
#include "platform/ui/systemprinter.h"
#include "support/fixture.h"
#include "support/pagecheck.h"

using platform::PrintItemKind;
using platform::PrintJob;
using platform::PrintOutcome;

namespace {

using testing_go::kPrintableH;
using testing_go::kPrintableW;

class PrinterTest : public testing_go::RootTest {
protected:
    // Capture keeps finished documents in memory for lastFinished and finished instead of writing
    // a PDF or reaching a printer; the environment variable is cleared because it outranks the
    // program's folder.
    void SetUp() override {
        RootTest::SetUp();
        qunsetenv("GESTIONE_ORDINI_PDF_DIR");
        PrintJob::resetPrinter();
        PrintJob::setPdfFolder(QString());
        PrintJob::setCapture(true);
    }
    // useSystemPrinter restores the hook that setDefaultPrinter replaces in one test, so later
    // tests in any file see the system printer again.
    void TearDown() override {
        qunsetenv("GESTIONE_ORDINI_PDF_DIR");
        PrintJob::setPdfFolder(QString());
        PrintJob::resetPrinter();
        platform::useSystemPrinter();
        RootTest::TearDown();
    }

    // The text of a PDF as pdftotext reads it (pages separated by form feeds).
    static QString pdfText(const QString& path) {
        QProcess p;
        p.start("pdftotext", {path, "-"});
        // Waits up to 30 seconds; on a non-zero exit the tool's error output is attached to the
        // failure, and whatever text was read is still returned for the caller's checks.
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(PrinterTest, TextWithAndWithoutLineEndMovesThePosition) {
    PrintJob job("prova");
    job.setFontName("courier new");
    job.setFontSize(10);
    job.moveTo(500, 300);
    job.print("Totale ");
    // print leaves the position right after the text on the same line, so with "Totale " of width
    // w starting at x 500 the next text starts at 500 + w.
    const double afterFirst = job.currentX();
    // Bold affects only the texts printed after it, so the first item stays regular.
    job.setFontBold(true);
    job.printLine("= 12");
    // printLine with no text still records an empty item and moves down one text height, giving y
    // = 300 + 2h after two line ends.
    job.printLine();

    const double w = job.textWidth("Totale ");
    const double h = job.textHeight();
    EXPECT_DOUBLE_EQ(afterFirst, 500 + w);
    EXPECT_DOUBLE_EQ(job.currentX(), 0);
    EXPECT_DOUBLE_EQ(job.currentY(), 300 + 2 * h);

    ASSERT_EQ(job.pages().size(), 1);
    const auto items = job.pages()[0].textItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(job.pages()[0].texts(), QStringList({"Totale ", "= 12", ""}));
    EXPECT_EQ(items[0].pos, QPointF(500, 300));
    EXPECT_FALSE(items[0].lineEnd);
    EXPECT_FALSE(items[0].font.bold);
    EXPECT_EQ(items[1].pos, QPointF(500 + w, 300));  // same line, right after the first text
    EXPECT_TRUE(items[1].lineEnd);
    EXPECT_TRUE(items[1].font.bold);
    EXPECT_EQ(items[1].font.name, "courier new");
    EXPECT_EQ(items[2].pos, QPointF(0, 300 + h));  // the empty line starts at the left edge
    EXPECT_EQ(items[2].end, QPointF(0, 300 + 2 * h));
}

TEST_F(PrinterTest, LinesAndBoxesAreRecordedAndMoveThePosition) {
    PrintJob job;
    job.setCurrentY(1000);
    // The rule is drawn one unit below the current y, and a line leaves the current position at
    // its end point, here (16000, 1001).
    job.line(0, job.currentY() + 1, 16000, job.currentY() + 1);
    EXPECT_DOUBLE_EQ(job.currentX(), 16000);
    EXPECT_DOUBLE_EQ(job.currentY(), 1001);
    // The draw width applies only to shapes drawn afterwards: the first line keeps width 1.
    job.setDrawWidth(3);
    job.box(10, 20, 100, 40);
    // 0xE9E9E9 has the same value in every byte, so the blue/red order of VB colours still gives
    // grey 233, 233, 233.
    job.filledBox(10, 50, 510, 70, platform::vbColor(0xE9E9E9));
    job.line(1, 2, 3, 4, platform::vbColor(5));

    const auto shapes = job.pages()[0].shapes();
    ASSERT_EQ(shapes.size(), 4);
    EXPECT_EQ(shapes[0].kind, PrintItemKind::Line);
    EXPECT_EQ(shapes[0].posTwips, QPointF(0, 1001));
    EXPECT_EQ(shapes[0].endTwips, QPointF(16000, 1001));
    EXPECT_EQ(shapes[0].color, QColor(Qt::black));
    EXPECT_EQ(shapes[0].drawWidth, 1);
    EXPECT_EQ(shapes[1].kind, PrintItemKind::Box);
    EXPECT_EQ(shapes[1].drawWidth, 3);
    EXPECT_EQ(shapes[2].kind, PrintItemKind::FilledBox);
    EXPECT_EQ(shapes[2].color, QColor(233, 233, 233));
    EXPECT_EQ(shapes[3].color, QColor(5, 0, 0));  // VB colours are B*65536 + G*256 + R
    EXPECT_EQ(job.currentX(), 3);
    EXPECT_EQ(job.currentY(), 4);
}

TEST_F(PrinterTest, NewPageNumbersPagesAndStartsAtTheTop) {
    PrintJob job("pagine");
    EXPECT_EQ(job.page(), 1);
    job.printLine("uno");
    job.newPage();
    EXPECT_EQ(job.page(), 2);
    // newPage puts the position back at (0, 0), which is why the text on page two is recorded at
    // the origin.
    EXPECT_EQ(job.currentX(), 0);
    EXPECT_EQ(job.currentY(), 0);
    job.printLine("due");
    job.newPage();  // a new page with nothing on it before the end adds no blank page
    // In capture mode endDoc moves the pages into lastFinished and resets the job, so its own page
    // list is empty afterwards.
    const PrintOutcome out = job.endDoc();
    EXPECT_EQ(out.kind, PrintOutcome::Kind::Captured);

    const auto& doc = PrintJob::lastFinished();
    EXPECT_EQ(doc.name, "pagine");
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.page(0).texts(), QStringList{"uno"});
    EXPECT_EQ(doc.page(1).texts(), QStringList{"due"});
    EXPECT_EQ(doc.page(1).textItems()[0].posTwips, QPointF(0, 0));
    // the job starts a fresh document at page 1
    EXPECT_EQ(job.page(), 1);
    EXPECT_TRUE(job.pages().isEmpty());
}

TEST_F(PrinterTest, EmptyAbandonedAndDroppedDocuments) {
    {
        PrintJob job("vuoto");
        // setScale alone draws nothing, so the document has no pages and endDoc reports Nothing
        // while still recording an empty finished document.
        job.setScale(0, 0, 450, 650);
        EXPECT_EQ(job.endDoc().kind, PrintOutcome::Kind::Nothing);
        EXPECT_EQ(PrintJob::lastFinished().pageCount(), 0);
    }
    {
        PrintJob job("annullato");
        job.printLine("mai");
        // killDoc throws away the recorded pages without finishing the document.
        job.killDoc();
        EXPECT_TRUE(job.pages().isEmpty());
    }
    {
        PrintJob job("dimenticato");
        job.printLine("mai");
    }  // destroyed without endDoc: abandoned
    // Of the three jobs, only the empty one ended with endDoc shows up in finished(); killDoc and
    // destruction without endDoc add no entry.
    EXPECT_EQ(PrintJob::finished().size(), 1);
    EXPECT_EQ(PrintJob::lastFinished().name, "vuoto");
}

TEST_F(PrinterTest, UserScaleMapsOntoThePrintableArea) {
    PrintJob job;
    // The default twip scale spans the printable area, while width and height give the whole
    // sheet.
    EXPECT_DOUBLE_EQ(job.scaleWidth(), kPrintableW);
    EXPECT_DOUBLE_EQ(job.scaleHeight(), kPrintableH);
    EXPECT_DOUBLE_EQ(job.width(), 11906);
    EXPECT_DOUBLE_EQ(job.height(), 16838);

    // With setScale(0, 0, 450, 650), x 10 lies at 10 * kPrintableW / 450 twips; each shape keeps
    // both its user-unit pos and its paper posTwips.
    job.setScale(0, 0, 450, 650);
    EXPECT_EQ(job.scaleMode(), platform::ScaleMode::User);
    EXPECT_DOUBLE_EQ(job.scaleWidth(), 450);
    job.box(10, 20, 450, 650);
    const auto b = job.pages()[0].shapes()[0];
    EXPECT_EQ(b.pos, QPointF(10, 20));
    EXPECT_DOUBLE_EQ(b.posTwips.x(), 10 * kPrintableW / 450);
    EXPECT_DOUBLE_EQ(b.posTwips.y(), 20 * kPrintableH / 650);
    EXPECT_DOUBLE_EQ(b.endTwips.x(), kPrintableW);
    EXPECT_DOUBLE_EQ(b.endTwips.y(), kPrintableH);

    // text sizes follow the scale
    PrintJob twips;
    twips.setFont(job.font());
    // A user-scale job measures text in user units: its width is the twip width times 450 /
    // kPrintableW.
    EXPECT_NEAR(job.textWidth("Codice"), twips.textWidth("Codice") * 450 / kPrintableW, 1e-9);
    EXPECT_NEAR(job.textHeight(), twips.textHeight() * 650 / kPrintableH, 1e-9);

    // the position is a point on paper: a new scale re-expresses it
    job.moveTo(225, 325);
    // (225, 325) is the centre of the 450 by 650 scale, so in twips x becomes kPrintableW / 2.
    job.setScaleMode(platform::ScaleMode::Twip);
    EXPECT_NEAR(job.currentX(), kPrintableW / 2, 1e-6);
    job.setScale(100, 100, 200, 200);  // an origin other than (0, 0)
    // With origin 100 and size 200, the same paper centre is 100 + 200 / 2 = 150 on both axes.
    EXPECT_NEAR(job.currentX(), 150, 1e-9);
    EXPECT_NEAR(job.currentY(), 150, 1e-9);
    job.setScaleMode(platform::ScaleMode::Millimeter);
    // The millimetre scale converts twips at 1440 per inch and 25.4 mm per inch.
    EXPECT_NEAR(job.scaleWidth(), kPrintableW / 1440 * 25.4, 1e-9);

    // the next document starts in twips again
    job.endDoc();
    EXPECT_EQ(job.scaleMode(), platform::ScaleMode::Twip);
    EXPECT_DOUBLE_EQ(job.scaleWidth(), kPrintableW);
}

TEST_F(PrinterTest, OrientationSwapsThePaper) {
    PrintJob job;
    job.setOrientation(QPageLayout::Landscape);
    // Landscape swaps the axes: the sheet width becomes the former height 16838, and the printable
    // height becomes the former printable width.
    EXPECT_DOUBLE_EQ(job.width(), 16838);
    EXPECT_DOUBLE_EQ(job.scaleHeight(), kPrintableW);
    job.printLine("x");
    EXPECT_EQ(job.pages()[0].orientation, QPageLayout::Landscape);
}

TEST_F(PrinterTest, FontsMapToMetricCompatibleFaces) {
    struct Row {
        const char* name;
        const char* family;
    };
    for (const Row& r : {Row{"courier new", "Liberation Mono"}, Row{"Courier", "Liberation Mono"},
                         Row{"ARIAL", "Liberation Sans"}, Row{"tahoma", "Liberation Sans"},
                         Row{"times new roman", "Liberation Serif"}}) {
        platform::PrintFont f;
        f.name = r.name;
        // The name is matched without regard to case; QFontInfo checks that Qt really resolves the
        // face, so a missing font fails here rather than silently changing the layout.
        EXPECT_EQ(f.family(), r.family) << r.name;
        EXPECT_EQ(QFontInfo(f.qfont()).family(), r.family) << r.name << ": font not installed?";
    }
}

TEST_F(PrinterTest, CourierIsMonospacedAtItsNominalPitch) {
    PrintJob job;
    job.setFontName("courier new");
    job.setFontSize(8);
    const double a = job.textWidth("A");
    // Equal widths for narrow and wide letters, and three times one letter for three, show a fixed
    // pitch that bold does not change.
    EXPECT_DOUBLE_EQ(job.textWidth("ABC"), 3 * a);
    EXPECT_DOUBLE_EQ(job.textWidth("iiiii"), job.textWidth("WWWWW"));
    EXPECT_NEAR(a, 96, 0.5);  // 0.6 em of 8 points = 4.8 points = 96 twips
    job.setFontBold(true);
    EXPECT_DOUBLE_EQ(job.textWidth("A"), a);
    // a 117-character order line fits the printable width
    EXPECT_LT(117 * a, kPrintableW);

    job.setFontName("Arial");
    // Arial is proportional, so "iiiii" is narrower than "WWWWW".
    EXPECT_LT(job.textWidth("iiiii"), job.textWidth("WWWWW"));
    EXPECT_GT(job.textHeight(), 8 * 20);  // a line is taller than the em
}

TEST_F(PrinterTest, TheFontStaysWithThePrinterBetweenDocuments) {
    {
        PrintJob first;
        EXPECT_EQ(first.fontName(), "Arial");
        EXPECT_EQ(first.fontSize(), 10);
        first.setFontName("times new roman");
        first.setFontSize(8);
        first.setFontBold(true);
        first.printLine("x");
        first.endDoc();
    }
    // The font belongs to the shared printer, not the job, so a new job inherits the last job's
    // settings until resetPrinter brings back Arial 10.
    PrintJob second;
    EXPECT_EQ(second.fontName(), "times new roman");
    EXPECT_EQ(second.fontSize(), 8);
    EXPECT_TRUE(second.fontBold());
    PrintJob::resetPrinter();
    PrintJob third;
    EXPECT_EQ(third.fontName(), "Arial");
}

TEST_F(PrinterTest, PdfFolderGetsANamedUniqueFileThatReadsBack) {
    // Without capture and with a folder set, endDoc writes a real PDF file there.
    PrintJob::setCapture(false);
    const QString folder = root() + "/pdf";
    PrintJob::setPdfFolder(folder);

    // Prints a two-page order: a Courier heading, a rule and a line, then a grey band and Arial
    // text on the second page under a 520 by 680 user scale.
    auto printOrder = [](const QString& name) {
        PrintJob job(name);
        job.setFontName("courier new");
        job.setFontSize(16);
        job.printLine(QString(20, ' ') + "***   STAMPA ORDINE   ***");
        job.setFontSize(8);
        job.line(0, job.currentY() + 1, 16000, job.currentY() + 1);
        job.printLine();
        job.printLine("      120 PASTA DI SEMOLA");
        job.newPage();
        job.setScale(0, 0, 520, 680);
        job.filledBox(10, 10, 510, 30, platform::vbColor(0xE9E9E9));
        job.moveTo(70, 13);
        job.setFontName("ARIAL");
        job.printLine("Quantità");
        return job.endDoc();
    };
    const PrintOutcome first = printOrder("Stampa ordine");
    // The same name twice must give two files: the file name is the job name, an 8-digit and a
    // 6-digit group, and an optional numeric suffix that keeps otherwise equal names apart.
    const PrintOutcome second = printOrder("Stampa ordine");

    ASSERT_EQ(first.kind, PrintOutcome::Kind::PdfFile) << first.error.toStdString();
    ASSERT_EQ(second.kind, PrintOutcome::Kind::PdfFile) << second.error.toStdString();
    EXPECT_NE(first.target, second.target);
    EXPECT_EQ(QFileInfo(first.target).absolutePath(), folder);
    EXPECT_TRUE(QRegularExpression(R"(^Stampa ordine_\d{8}_\d{6}(_\d+)?\.pdf$)")
                    .match(QFileInfo(first.target).fileName())
                    .hasMatch())
        << first.target.toStdString();
    EXPECT_EQ(PrintJob::lastFinished().outcome.target, second.target);

    const QString text = pdfText(first.target);
    // SkipEmptyParts drops the empty piece after the final form feed, so each element is one
    // printed page.
    const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2) << text.toStdString();
    EXPECT_TRUE(pages[0].contains("STAMPA ORDINE")) << text.toStdString();
    EXPECT_TRUE(pages[0].contains("120 PASTA DI SEMOLA"));
    // "Quantità" checks that non-ASCII text and the font switch under a user scale reach the PDF.
    EXPECT_TRUE(pages[1].contains("Quantità"));
}

TEST_F(PrinterTest, PdfTargetsInOrderOfPrecedence) {
    PrintJob::setCapture(false);
    const QString fromEnv = root() + "/env";
    const QString fromSetting = root() + "/setting";
    PrintJob::setPdfFolder(fromSetting);
    // Both a program folder and the environment variable are set, and the variable takes
    // precedence.
    qputenv("GESTIONE_ORDINI_PDF_DIR", fromEnv.toLocal8Bit());

    PrintJob job("Listino/Articoli");  // a name is never a path
    job.printLine("x");
    PrintOutcome out = job.endDoc();
    ASSERT_EQ(out.kind, PrintOutcome::Kind::PdfFile);
    EXPECT_EQ(QFileInfo(out.target).absolutePath(), fromEnv);
    // The slash in the job name becomes an underscore, so the file stays inside the folder.
    EXPECT_TRUE(QFileInfo(out.target).fileName().startsWith("Listino_Articoli_"));

    qunsetenv("GESTIONE_ORDINI_PDF_DIR");
    job.printLine("x");
    // The same job object is reused, since each endDoc starts a fresh document.
    out = job.endDoc();
    EXPECT_EQ(QFileInfo(out.target).absolutePath(), fromSetting);

    // the installation's setting, when the program set no folder; a relative one is under the root
    PrintJob::setPdfFolder(QString());
    platform::Settings::setValue(platform::Key::PrinterPdfFolder, "stampe pdf");
    job.printLine("x");
    out = job.endDoc();
    ASSERT_EQ(out.kind, PrintOutcome::Kind::PdfFile) << out.error.toStdString();
    EXPECT_EQ(QFileInfo(out.target).absolutePath(), root() + "/stampe pdf");

    const QString own = root() + "/ordini/ORD00012300045.pdf";
    // An explicit file path is used exactly as given, not as a generated name inside a folder.
    job.setPdfFile(own);
    job.printLine("ordine 45");
    out = job.endDoc();
    EXPECT_EQ(out.kind, PrintOutcome::Kind::PdfFile);
    EXPECT_EQ(out.target, own);
    EXPECT_TRUE(pdfText(own).contains("ordine 45"));
}

TEST_F(PrinterTest, WithoutAPrinterPrintsGoToTheStampeFolder) {
    // A real default printer would take the job, so the fallback to the stampe folder under the
    // root is testable only on a machine without one.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a printer";
    PrintJob::setCapture(false);
    PrintJob job("Inventario");
    job.printLine("x");
    const PrintOutcome out = job.endDoc();
    ASSERT_EQ(out.kind, PrintOutcome::Kind::PdfFile) << out.error.toStdString();
    EXPECT_EQ(QFileInfo(out.target).absolutePath(), root() + "/stampe");
}

TEST_F(PrinterTest, TheDefaultPrinterTakesWhatNoPdfFolderClaims) {
    PrintJob::setCapture(false);
    QStringList printed;
    bool installed = true;
    // Returning an empty optional means no printer is installed, and endDoc then falls back to a
    // PDF; otherwise the hook reports where it printed.
    PrintJob::setDefaultPrinter([&](const platform::PrintDocument& doc) {
        std::optional<PrintOutcome> out;
        if (installed) {
            printed << doc.texts();
            out = PrintOutcome{PrintOutcome::Kind::Printer, "Ufficio", {}};
        }
        return out;
    });
    PrintJob job("Ordine");
    job.printLine("riga 1");
    PrintOutcome out = job.endDoc();
    EXPECT_EQ(out.kind, PrintOutcome::Kind::Printer);
    EXPECT_EQ(out.target, "Ufficio");
    EXPECT_EQ(printed, QStringList{"riga 1"});

    // A PDF folder outranks the printer: the hook is not called, so printed still holds one entry.
    PrintJob::setPdfFolder(root() + "/pdf");
    job.printLine("riga 2");
    out = job.endDoc();
    EXPECT_EQ(out.kind, PrintOutcome::Kind::PdfFile);
    EXPECT_EQ(printed.size(), 1);

    // no printer installed: the stampe folder
    PrintJob::setPdfFolder(QString());
    installed = false;
    job.printLine("riga 3");
    out = job.endDoc();
    ASSERT_EQ(out.kind, PrintOutcome::Kind::PdfFile) << out.error.toStdString();
    EXPECT_EQ(QFileInfo(out.target).absolutePath(), root() + "/stampe");
}

TEST_F(PrinterTest, AnUnwritablePdfFolderIsReportedAsAFailure) {
    PrintJob::setCapture(false);
    // A regular file where a folder is expected makes the PDF folder impossible to create,
    // whatever the permissions.
    writeFile(root() + "/file", "not a folder");
    PrintJob::setPdfFolder(root() + "/file/pdf");
    PrintJob job;
    job.printLine("x");
    // A write failure comes back as Failed with an error text, and the pages still reach
    // lastFinished.
    const PrintOutcome out = job.endDoc();
    EXPECT_EQ(out.kind, PrintOutcome::Kind::Failed);
    EXPECT_FALSE(out.ok());
    EXPECT_FALSE(out.error.isEmpty());
    EXPECT_EQ(PrintJob::lastFinished().pageCount(), 1);  // the pages are still there to look at
}

}  // namespace
