/*
 * Tests for the terminal windows, driven through the forms layer much as a user would drive them.
 * Each test writes a terminal's data file under the fixture root, opens a window by name, clicks
 * its buttons by object name and waits with testing_go::settle. It then checks the boxes recorded
 * in `boxes`, the shared context ctx(), the order tables read through the orders helpers, print
 * jobs and the files on disk. Helpers such as header and line seed orders before a window opens,
 * so the numbers a window proposes follow from them. Several tests check that a finished import
 * closes its window and leaves "ord02" loaded, while a refused one leaves nothing loaded or keeps
 * its window open.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include "common/db.h"
#include "common/ui/forms.h"
#include "inventory/storerecord.h"
#include "platform/printer.h"
#include "platform/settings.h"
#include "support/xlsx.h"
#include "terminals/terminals_fixture.h"
#include "terminals/ui/terminal_windows_fixture.h"

using platform::Key;
using terminals_test::kNoFile;
using terminals_test::TerminalWindows;

namespace {

// ---- Telxon -------------------------------------------------------------------------------------

class TelxonWindow : public TerminalWindows {
protected:
    // Writes the bytes at the fixed order path the Trxtelex window reads, and returns what
    // dataFile gives for that path.
    QString orderFile(const QByteArray& bytes) const {
        return dataFile("c:\\Telxon\\Dati\\Ord00809.DAT", bytes);
    }
};

// No order file is written, so showWindow returns null after one critical kNoFile box. The context
// keeps the path it looked for; the test trims it, so the stored value may carry padding.
TEST_F(TelxonWindow, MissingFileSaysSoAndOpensNothing) {
    EXPECT_EQ(forms::showWindow("Trxtelex"), nullptr);
    EXPECT_EQ(boxes.last(), kNoFile);
    EXPECT_EQ(boxes.shown().last().icon, msg::Icon::Critical);
    EXPECT_EQ(ctx().w_file_term.trimmed(), "c:\\Telxon\\Dati\\Ord00809.DAT");
}

// With order 2026/4 already there, the window proposes number 5. The file holds one known EAN line
// and one unknown code. Both become lines of order 2026/5. The unknown code is also written to
// nontrovati.txt, with a space before the CRLF.
TEST_F(TelxonWindow, FileBecomesAnOrderAndTheEditorOpensOnIt) {
    header(2026, 4);
    const QString file = orderFile("80012345678900004\r\n0000000055555  2\r\n");
    Form* f = forms::showWindow("Trxtelex");
    ASSERT_TRUE(f);
    EXPECT_EQ(text(f, "annow"), "2026");
    EXPECT_EQ(text(f, "numerow"), "5");
    // The proposed date is replaced before confirming, so that the header and ctx().w_data can be
    // shown to take the typed date, 9 March, rather than the proposed one.
    EXPECT_EQ(text(f, "datorw"), "10/03/2026");
    EXPECT_TRUE(child(f, "Command5")->isHidden());
    child<QLineEdit>(f, "datorw")->setText("09/03/2026");
    click(f, "Command1");
    testing_go::settle();
    EXPECT_FALSE(forms::loadedWindow("Trxtelex"));
    EXPECT_TRUE(forms::loadedWindow("ord02"));
    const orders::OrderKey k{2026, 5};
    EXPECT_EQ(ctx().w_anno, 2026);
    EXPECT_EQ(ctx().w_numero, 5);
    EXPECT_EQ(ctx().w_data.date(), QDate(2026, 3, 9));
    const auto h = orders::readHeader(*db, k);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->dataor, QDate(2026, 3, 9));
    EXPECT_EQ(h->cliente, 1);
    EXPECT_EQ(orders::lineCount(*db, k), 2);
    EXPECT_EQ(readFile(native("c:\\Telxon\\Dati\\nontrovati.txt")), "0000000055555  2 \r\n");
    EXPECT_TRUE(QFile::exists(file));  // the terminal's file is only read
}

// Each bad date (31 February, empty) or bad number ("0", empty) is refused with its own warning
// and writes no header. "00" with year 2025 is then accepted, and the order it creates is 2025/1,
// numbered in the year typed into annow.
TEST_F(TelxonWindow, BoxesAreCheckedAndTheYearBoxDecides) {
    orderFile("80012345678900001\r\n");
    Form* f = forms::showWindow("Trxtelex");
    ASSERT_TRUE(f);
    const struct {
        const char* date;
        const char* number;
        const char* message;  // nullptr: accepted
    } rows[] = {
        {"31/02/2026", "1", " Attenzione !!     Devi Inserire la data dell' Ordine "},
        {"", "1", " Attenzione !!     Devi Inserire la data dell' Ordine "},
        {"10/03/2026", "0", " Attenzione !!     Devi Inserire il numero dell' Ordine "},
        {"10/03/2026", "", " Attenzione !!     Devi Inserire il numero dell' Ordine "},
    };
    for (const auto& r : rows) {
        child<QLineEdit>(f, "datorw")->setText(r.date);
        child<QLineEdit>(f, "numerow")->setText(r.number);
        click(f, "Command1");
        // The streamed date and number tell which row failed.
        EXPECT_EQ(boxes.last(), r.message) << r.date << " " << r.number;
    }
    EXPECT_EQ(count("SELECT count(*) FROM testa"), 0);
    // "Primo libero" proposes again, also to the context
    header(2026, 8);
    click(f, "Command2");
    EXPECT_EQ(text(f, "numerow"), "9");
    EXPECT_EQ(ctx().w_numero, 9);
    child<QLineEdit>(f, "numerow")->setText("00");
    child<QLineEdit>(f, "annow")->setText("2025");
    click(f, "Command1");
    testing_go::settle();
    EXPECT_TRUE(orders::headerExists(*db, {2025, 1}));
}

// An empty file gives a box containing "vuoto". No header is written and the window stays loaded,
// so the user can retry.
TEST_F(TelxonWindow, EmptyFileWritesNothing) {
    orderFile("");
    Form* f = forms::showWindow("Trxtelex");
    ASSERT_TRUE(f);
    click(f, "Command1");
    EXPECT_TRUE(boxes.last().contains("vuoto"));
    EXPECT_EQ(count("SELECT count(*) FROM testa"), 0);
    EXPECT_TRUE(forms::loadedWindow("Trxtelex"));
}

// ---- C8000 --------------------------------------------------------------------------------------

class C8000Window : public TerminalWindows {
protected:
    // Writes the bytes at the C8000 data path and returns the path dataFile gives.
    QString dataFileOf(const QByteArray& bytes) const {
        return dataFile("c:\\cipherlab\\dati.txt", bytes);
    }
};

// No file: null window, the kNoFile box, and error code 53 left in ctx().w_errore.
TEST_F(C8000Window, MissingFileSaysSoAndOpensNothing) {
    EXPECT_EQ(forms::showWindow("trxc8000"), nullptr);
    EXPECT_EQ(boxes.last(), kNoFile);
    EXPECT_EQ(ctx().w_errore, 53);
}

// Order 2026/57 exists, so the window shows 57 as the last order and proposes 58. Three records
// give two lines, and the single printed line names 999 as not found. The file is deleted only
// after the order is written, then the window hands over to ord02.
TEST_F(C8000Window, NewOrderAlwaysHasItsHeaderAndTheFileGoesAfterIt) {
    header(2026, 57);
    const QString file = dataFileOf("8001234567890,4\r\n999,1\r\n12345678,2\r\n");
    Form* f = forms::showWindow("trxc8000");
    ASSERT_TRUE(f);
    EXPECT_EQ(text(f, "numerow"), "58");
    EXPECT_EQ(text(f, "numulw"), "57");
    EXPECT_TRUE(child<QCheckBox>(f, "Check2")->isChecked());
    EXPECT_FALSE(child(f, "Check1")->isEnabled());
    EXPECT_TRUE(child(f, "Command2")->isHidden());
    // Clearing "Primo Libero" does not stop order 58 from getting its header. headerExists below
    // checks exactly that.
    child<QCheckBox>(f, "Check2")->click();  // "Primo Libero" cleared: the order still gets one
    click(f, "Command1");
    testing_go::settle();
    const orders::OrderKey k{2026, 58};
    EXPECT_TRUE(orders::headerExists(*db, k));
    EXPECT_EQ(orders::lineCount(*db, k), 2);
    // Each line carries the order date, 10 March, in bdator.
    EXPECT_EQ(orders::readLines(*db, k).at(0).bdator, QDate(2026, 3, 10));
    EXPECT_EQ(ctx().w_ultimariga, 2);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(platform::PrintJob::lastFinished().texts(),
              QStringList{"Articolo non Trovato !!!!!!!  ->>999"});
    EXPECT_TRUE(forms::loadedWindow("ord02"));
    EXPECT_FALSE(forms::loadedWindow("trxc8000"));
}

// Deletion is made to fail after the order is written. The order 2026/1 still gets its one known
// line, the print job still finishes and ord02 still opens. The failure arrives as a later box,
// and the file stays on disk.
TEST_F(C8000Window, FileThatCannotBeDeletedIsReportedAfterTheOrder) {
    const QString file = dataFileOf("999,1\r\n8001234567890,1\r\n");
    Form* f = forms::showWindow("trxc8000");
    ASSERT_TRUE(f);
    {
        // The block limits keep to the click. If the folder cannot be made read-only here, the
        // test is skipped rather than failed.
        terminals_test::Undeletable keep(QFileInfo(file).absolutePath());
        if (!keep.ok()) GTEST_SKIP() << "the folder cannot be made read-only here";
        click(f, "Command1");
        testing_go::settle();
    }
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(boxes.last().contains("Impossibile cancellare")) << boxes.last().toStdString();
    EXPECT_EQ(orders::lineCount(*db, {2026, 1}), 1);
    EXPECT_EQ(platform::PrintJob::finished().size(), 1);
    EXPECT_TRUE(forms::loadedWindow("ord02"));
}

TEST_F(C8000Window, LinesAddedToTheLastOrder) {
    const orders::OrderKey k = header(2026, 3);
    line(k, 1, "8001234567890", "ACQUA", "CT", 6, 1.0, 4);
    line(k, 2, "8000000000002", "ALTRO", "CT", 1, 1, 1);
    line(k, 7, "8000000000007", "ALTRO", "CT", 1, 1, 1);
    const QString file = dataFileOf("8001234567890,6\r\n77,1\r\n77,2\r\n");
    Form* f = forms::showWindow("trxc8000");
    ASSERT_TRUE(f);
    auto* last = child<QCheckBox>(f, "Check1");
    // QAbstractButton::click does nothing on a disabled button, so the box has to be enabled
    // before it can be ticked.
    last->setEnabled(true);  // the program keeps it disabled
    last->click();
    EXPECT_EQ(ctx().w_numero, 3);
    EXPECT_FALSE(child<QCheckBox>(f, "Check2")->isChecked());
    // Ticking Check1 selects the last order (3), clears Check2, hides Command1 and leaves Command2
    // as the button that adds.
    EXPECT_TRUE(child(f, "Command1")->isHidden());
    click(f, "Command2");
    testing_go::settle();
    const QVector<orders::Line> lines = orders::readLines(*db, k);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(0).quantita, 10);
    EXPECT_DOUBLE_EQ(lines.at(0).prezzo, 1.0);  // the line's own price, not today's 1.25
    EXPECT_DOUBLE_EQ(lines.at(0).totrig, 60);
    EXPECT_EQ(lines.at(3).bns.value_or(0), 8);
    EXPECT_EQ(lines.at(3).articoli, 999999);
    EXPECT_EQ(lines.at(3).quantita, 3);
    EXPECT_EQ(ctx().w_data.date(), QDate(2026, 3, 1));  // the order's own date
    EXPECT_EQ(platform::PrintJob::lastFinished().texts(),
              (QStringList{"Articolo non Trovato !!!!!!!  ->>0000000000077",
                           "Articolo non Trovato !!!!!!!  ->>0000000000077"}));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(forms::loadedWindow("ord02"));
}

// Adding is tried twice. First with no order at all, which gives "non esiste". Then with order
// 2026/1 marked "T", which gives "trasmesso". Neither pass writes a line, deletes the file or
// opens ord02.
TEST_F(C8000Window, AddingRefusesOrderZeroAndTransmittedOrders) {
    for (const bool transmitted : {false, true}) {
        if (transmitted) header(2026, 1, "T");
        const QString file = dataFileOf("8001234567890,6\r\n");
        Form* f = forms::showWindow("trxc8000");
        ASSERT_TRUE(f);
        auto* last = child<QCheckBox>(f, "Check1");
        last->setEnabled(true);
        last->click();
        click(f, "Command2");
        EXPECT_TRUE(boxes.last().contains(transmitted ? "trasmesso" : "non esiste"))
            << boxes.last().toStdString();
        EXPECT_EQ(count("SELECT count(*) FROM movimenti"), 0);
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_FALSE(forms::loadedWindow("ord02"));
        // The window is unloaded between passes, so the second showWindow builds it afresh.
        forms::unloadWindow("trxc8000");
        testing_go::settle();
    }
}

// ---- a damaged database
// ---------------------------------------------------------------------------

// Each long action over a database whose `codean` has damaged pages, with a file of many codes on
// them: it writes nothing, keeps its earlier output file whole, and says so in one box.
TEST_F(TerminalWindows, LongActionsOverADamagedDatabaseWriteNothingAndTellOnce) {
    // damagedEan yields a code, as text, that lies on the damaged pages. The codes fed to each
    // window count down from it.
    const QByteArray late = damagedEan();
    ASSERT_TRUE(db);
    const qint64 lastCode = late.toLongLong();
    // codes of the damaged pages, in turn: enough lines for the windows to paint many times
    auto codes = [&](int lines, const std::function<QByteArray(const QByteArray&)>& record) {
        QByteArray bytes = record("8001234567890") + "\r\n";
        for (int i = 0; i < lines; ++i)
            bytes += record(QByteArray::number(lastCode - i % 40)) + "\r\n";
        return bytes;
    };
    const QByteArray earlier = "file di una volta precedente\r\n";
    const QString inventoryFile = native("c:\\Telxon\\Dati\\Inv00123.DAT");
    // Gives -1 when there is no inventory database, so the check against 0 fails instead of
    // passing by accident.
    auto inventoryRows = [] {
        const auto inv = db::inventory();
        return inv ? inv->scalar("SELECT count(*) FROM inventario").toInt() : -1;
    };
    struct Row {
        const char* name;
        const char* window;
        std::function<void()> before;
        std::function<void(Form*)> act;
        const char* output;  // a file the action writes, there before it: stays as it was
    };
    const Row rows[] = {
        {"Telxon order", "Trxtelex",
         [&] {
             dataFile("c:\\Telxon\\Dati\\Ord00809.DAT",
                      codes(3000, [](const QByteArray& c) { return c + "0001"; }));
         },
         [](Form* f) { click(f, "Command1"); }, nullptr},
        {"PDT3100 order", "trxpdt3100",
         [&] {
             // PDT3100 layout: 17 dashes, the code left-justified to 13 characters, then quantity
             // "1".
             dataFile("c:\\PDT3100\\dati.txt", codes(3000, [](const QByteArray& c) {
                          return QByteArray(17, '-') + c.leftJustified(13, ' ') + "1";
                      }));
         },
         [](Form* f) { click(f, "Command1"); }, nullptr},
        {"METEOR order", "trxmetex",
         [&] {
             // METEOR layout: the code padded to 35 characters, then quantity "00001".
             dataFile("c:\\meteor\\eacq.dat", codes(3000, [](const QByteArray& c) {
                          return c.leftJustified(35, ' ') + "00001";
                      }));
         },
         [](Form* f) { click(f, "Command1"); }, nullptr},
        {"workbook import", "lis06b",
         [&] {
             // Rows 1 to 600 carry a damaged code in column 1 and quantity 2 in column 5. Row 601
             // adds code "10" with quantity 1.
             QJsonArray cells;
             for (int i = 0; i < 600; ++i) {
                 cells << QJsonArray{i + 1, 1, QString::number(lastCode - i % 40)}
                       << QJsonArray{i + 1, 5, 2};
             }
             cells << QJsonArray{601, 1, "10"} << QJsonArray{601, 5, 1};
             testing_go::makeXlsx(
                 native("c:\\omba\\ordine.xlsx"),
                 {{"sheets", QJsonArray{QJsonObject{{"name", "Foglio1"}, {"cells", cells}}}}});
         },
         [](Form* f) {
             // Picks the workbook by clicking its row in the list viewport, then imports it with
             // Command4. The ASSERT here returns only from this lambda.
             auto* files = child<QListWidget>(f, "File1");
             const QList<QListWidgetItem*> named =
                 files->findItems("ordine.xlsx", Qt::MatchExactly);
             ASSERT_EQ(named.size(), 1);
             QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                               files->visualItemRect(named.first()).center());
             click(f, "Command4");
         },
         nullptr},
        {"METEOR article file",
         "Ord06b",
         {},
         [](Form* f) { click(f, "Command1"); },
         "c:\\meteor\\articoli.dat"},
        {"Telxon article file",
         "Ord06a",
         {},
         [](Form* f) { click(f, "Command1"); },
         "c:\\Telxon\\dati\\articoli.dat"},
        {"Telxon inventory", "Trxinvent",
         [&] {
             // Store record: "123" plus a 35-character name, 38 characters in all, padded with
             // spaces to kStoreRecordLength.
             writeFile(native("c:\\omba\\datiazi.txt"),
                       "123" + QByteArray("SUPERMERCATO").leftJustified(35, ' ') +
                           QByteArray(inventory::kStoreRecordLength - 38, ' '));
             writeFile(inventoryFile, codes(3000, [](const QByteArray& c) { return c + "   1"; }));
         },
         [](Form* f) { click(f, "Command1"); }, nullptr},
    };
    // Prefix the inventory window reads from. The inventoryFile path above starts with it.
    ctx().path_telxon_inv = "c:\\Telxon\\Dati\\Inv";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.before) r.before();
        const QString output = r.output ? native(r.output) : QString();
        // Rows with an output file get known earlier content first, so the check afterwards can
        // show the file was neither truncated nor replaced.
        if (r.output) writeFile(output, earlier);
        Form* f = forms::showWindow(r.window);
        ASSERT_TRUE(f);
        // Settling and clearing after the window opens leaves only the action's own boxes to
        // count.
        testing_go::settle();
        boxes.clear();
        r.act(f);
        testing_go::settle();
        // Thousands of lines hit the damaged pages, yet exactly one critical box must appear. It
        // names the database file, and "codean:" appears in it at most once.
        ASSERT_EQ(boxes.shown().size(), 1) << boxes.texts().join("\n---\n").toStdString();
        EXPECT_EQ(boxes.shown().first().icon, msg::Icon::Critical);
        const QString said = boxes.last();
        EXPECT_TRUE(said.contains(db->file() + " è danneggiato")) << said.toStdString();
        EXPECT_LE(said.count("codean:"), 1) << said.toStdString();
        // no order, least of all one whose lines stand for the unread codes as unknown articles
        EXPECT_EQ(count("SELECT count(*) FROM testa"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM movimenti"), 0);
        EXPECT_EQ(inventoryRows(), 0);
        if (r.output) {
            EXPECT_EQ(readFile(output), earlier);
        }
        // Every window is unloaded between rows, so each row starts from a fresh form.
        forms::unloadAll();
        testing_go::settle();
    }
    // the terminal's files are only read
    EXPECT_TRUE(QFile::exists(native("c:\\Telxon\\Dati\\Ord00809.DAT")));
    EXPECT_TRUE(QFile::exists(inventoryFile));
}

// ---- article files and launchers ----------------------------------------------------------------

TEST_F(TerminalWindows, TelxonArticleFileThenItsTool) {
    // The window takes its title from ctx().w_titolo. With no tool configured, Command1 still
    // writes articoli.dat and then names the "tools/tcos" setting in a box. After recordingTool, a
    // second run shows no box, and ran() returns the recorded call.
    ctx().w_titolo = "Configurazione del terminalino per la Gestione Ordini..";
    Form* f = forms::showWindow("Ord06a");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), ctx().w_titolo);
    click(f, "Command1");  // no tool set: the file is written all the same
    EXPECT_TRUE(boxes.last().contains("tools/tcos")) << boxes.last().toStdString();
    const QString file = native("c:\\Telxon\\dati\\articoli.dat");
    EXPECT_TRUE(readFile(file).startsWith("0000000000010ACQUA"));
    EXPECT_EQ(child<QLabel>(f, "Label4")->text(), "2");
    EXPECT_TRUE(child(f, "Command1")->isHidden());

    forms::unloadWindow("Ord06a");
    testing_go::settle();
    recordingTool(Key::ToolTcos, "tcos");
    f = forms::showWindow("Ord06a");
    boxes.clear();
    click(f, "Command1");
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(ran(), "tcos due parole\n");
}

// With no list configured, Command1 names the list setting. Once a list is copied under the root
// and named relatively, the output matches the golden file, ctx().w_ean holds "123" padded to 13,
// aggt runs and the window closes.
TEST_F(TerminalWindows, MeteorFileFromTheListThenItsTool) {
    Form* f = forms::showWindow("Ord06c");
    ASSERT_TRUE(f);
    click(f, "Command1");
    EXPECT_TRUE(boxes.last().contains("terminals/meteor_article_list"));
    QFile::copy(QStringLiteral(GO_FIXTURES_DIR "/terminals/meteor_elenco.txt"),
                root() + "/elenco.txt");
    platform::Settings::setValue(Key::MeteorArticleList, "elenco.txt");  // under the root
    recordingTool(Key::ToolAggt, "aggt");
    boxes.clear();
    click(f, "Command1");
    testing_go::settle();
    EXPECT_TRUE(boxes.shown().isEmpty());
    QFile golden(QStringLiteral(GO_FIXTURES_DIR "/terminals/meteor_articoli.dat"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(readFile(native("c:\\meteor\\articoli.dat")), golden.readAll());
    EXPECT_EQ(ctx().w_ean.str(), "123          ");
    EXPECT_EQ(ran(), "aggt due parole\n");
    EXPECT_FALSE(forms::loadedWindow("Ord06c"));
}

// The same list with LF endings must give byte-for-byte the file its CRLF twin gives, replacing
// the older articoli.dat.
TEST_F(TerminalWindows, MeteorFileFromAnLfListIsTheOneOfItsCrLfTwin) {
    QFile list(QStringLiteral(GO_FIXTURES_DIR "/terminals/meteor_elenco.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    QByteArray lf = list.readAll();
    lf.replace("\r\n", "\n");
    writeFile(root() + "/elenco.txt", lf);
    platform::Settings::setValue(Key::MeteorArticleList, "elenco.txt");
    // a good file from before, which the new one replaces
    const QString file = native("c:\\meteor\\articoli.dat");
    writeFile(file, "vecchio\r\n");
    Form* f = forms::showWindow("Ord06c");
    ASSERT_TRUE(f);
    click(f, "Command1");
    testing_go::settle();
    QFile golden(QStringLiteral(GO_FIXTURES_DIR "/terminals/meteor_articoli.dat"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(readFile(file), golden.readAll());
    EXPECT_EQ(ctx().w_ean.str(), "123          ");
}

// Ord07 picks its tool from w_riferi and w_riferi2: TELXON gives tcom, METEOR with EACQ gives
// rsfter, and METEOR with RUPA needs tools/aggo. That setting is left empty, so the box names it.
TEST_F(TerminalWindows, InventoryLauncherStartsTheToolOfTheReference) {
    recordingTool(Key::ToolTcom, "tcom");
    recordingTool(Key::ToolRsfter, "rsfter");
    // tools/aggo left empty: the message names it
    const struct {
        const char* riferi;
        const char* riferi2;
        const char* ran;
    } rows[] = {{"TELXON", "", "tcom"}, {"METEOR", "EACQ", "rsfter"}, {"METEOR", "RUPA", nullptr}};
    // Counts the tools started so far, so each row reads its own run through ran(started).
    int started = 0;
    for (const auto& r : rows) {
        ctx().w_riferi = r.riferi;
        ctx().w_riferi2 = r.riferi2;
        Form* f = forms::showWindow("Ord07");
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), "Ricezione Inventario");
        boxes.clear();
        click(f, "Command1");
        EXPECT_TRUE(child(f, "Command1")->isHidden());
        if (r.ran) {
            EXPECT_TRUE(boxes.shown().isEmpty());
            EXPECT_TRUE(ran(++started).endsWith(QString(r.ran) + " due parole\n")) << r.riferi;
        } else {
            EXPECT_TRUE(boxes.last().contains("tools/aggo"));
        }
        // Command2 is clicked and the form settled before the next row's showWindow.
        click(f, "Command2");
        testing_go::settle();
    }
}

}  // namespace
