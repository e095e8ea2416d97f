/*
 * Covers the three acquisition windows that share one frame: trxpdt3100, trxwce and quelba. Each
 * reads its own data file of fixed-width CRLF records, proposes the year's last and next free
 * order numbers, and on Command1 writes a new order or on Command2 adds to the last one. It then
 * removes the file, prints the codes it could not find and opens the ord02 editor. Most tests run
 * every entry of kModels, so a change to one window's record layout shows as a failure traced with
 * its window name. The last test covers the Ord06 launcher, which starts the download tool chosen
 * by the store's terminal type.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>

#include "common/ui/forms.h"
#include "platform/printer.h"
#include "platform/settings.h"
#include "terminals/terminals_fixture.h"
#include "terminals/tools.h"
#include "terminals/ui/terminal_windows_fixture.h"

using platform::Key;
using terminals_test::kNoFile;

namespace {

// The prefix that printed not-found lines start with.
const QString kNotFound = QStringLiteral("Articolo non Trovato !!!!!!!  ->>");

// One acquisition window: its name, its data file and how it writes a record.
struct Model {
    const char* window;
    const char* file;
    QByteArray (*record)(const QByteArray& code, const QByteArray& quantity);
};
// pdtRecord("9999", "1") is 17 dashes, "9999" and 9 blanks, then "1".
QByteArray pdtRecord(const QByteArray& code, const QByteArray& q) {
    return QByteArray(17, '-') + code.leftJustified(13, ' ') + q;
}
// The code field is 20 characters wide, against 13 for the other two windows.
QByteArray wceRecord(const QByteArray& code, const QByteArray& q) {
    return code.leftJustified(20, ' ') + q;
}
QByteArray quelbaRecord(const QByteArray& code, const QByteArray& q) {
    return code.leftJustified(13, ' ') + q;
}
const Model kModels[] = {
    {"trxpdt3100", "c:\\PDT3100\\dati.txt", pdtRecord},
    {"trxwce", "c:\\term\\movim.txt", wceRecord},
    {"quelba", "c:\\ordini\\ordine.txt", quelbaRecord},
};
// The PDT model serves the tests that need just one window.
const Model& kPdt = kModels[0];

class ScanWindows : public terminals_test::TerminalWindows {
protected:
    // Every record, the last included, ends in CRLF, and an empty list gives an empty file.
    QString fileOf(const Model& m, const QList<QByteArray>& records) const {
        QByteArray bytes;
        for (const QByteArray& r : records) bytes += r + "\r\n";
        return dataFile(m.file, bytes);
    }
    Form* open(const Model& m) const { return forms::showWindow(m.window); }
    void close(const Model& m) const {
        // Settling after the unload lets the next open start from a window that is fully gone.
        forms::unloadWindow(m.window);
        testing_go::settle();
    }
    // Clicks "Ultimo ordine" of `f`.
    void lastOrder(Form* f) const { child<QCheckBox>(f, "Check1")->click(); }
    // Each line as "bns:articoli:quantita", with a missing bns shown as 0.
    QStringList lineCodes(const orders::OrderKey& k) const {
        QStringList out;
        for (const orders::Line& l : orders::readLines(*db, k))
            out << QString("%1:%2:%3").arg(l.bns.value_or(0)).arg(l.articoli).arg(l.quantita);
        return out;
    }
};

TEST_F(ScanWindows, FrameProposesTheNumbersOfTheYear) {
    const struct {
        const char* name;
        QList<int> orders;
        const char* next;
        const char* last;
    } rows[] = {
        {"orders 1 to 57",
         [] {
             QList<int> o;
             for (int i = 1; i <= 57; ++i) o << i;
             return o;
         }(),
         "58", "57"},
        {"orders 3 and 10", {3, 10}, "11", "10"},
        {"no order", {}, "1", "0"},
    };
    fileOf(kPdt, {pdtRecord("8001234567890", "1")});
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row starts from an empty testa, so only its own orders count.
        exec("DELETE FROM testa");
        for (const int n : r.orders) header(2026, n);
        header(2025, 99);  // another year does not count
        Form* f = open(kPdt);
        ASSERT_TRUE(f);
        EXPECT_EQ(text(f, "annow"), "2026");
        EXPECT_EQ(text(f, "numerow"), r.next);
        EXPECT_EQ(text(f, "numulw"), r.last);
        // The proposed next number is also placed in w_numero.
        EXPECT_EQ(ctx().w_numero, QString(r.next).toInt());
        // The frame opens on "Primo Libero", with only Command1 offered.
        EXPECT_TRUE(child<QCheckBox>(f, "Check2")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(f, "Check1")->isChecked());
        EXPECT_FALSE(child(f, "Command1")->isHidden());
        EXPECT_TRUE(child(f, "Command2")->isHidden());
        EXPECT_TRUE(child(f, "Command5")->isHidden());
        EXPECT_TRUE(child(f, "ProgressBar1")->isHidden());
        EXPECT_EQ(ctx().w_file_term.trimmed(), "c:\\PDT3100\\dati.txt");
        close(kPdt);
    }
}

TEST_F(ScanWindows, CheckBoxesChooseTheNumberAndTheButton) {
    header(2026, 3);
    header(2026, 10);
    fileOf(kPdt, {pdtRecord("8001234567890", "1")});
    Form* f = open(kPdt);
    ASSERT_TRUE(f);
    auto* last = child<QCheckBox>(f, "Check1");
    auto* first = child<QCheckBox>(f, "Check2");
    // Ticking "Ultimo ordine" puts the last number, 10, in w_numero and swaps Command1 for
    // Command2. Ticking "Primo Libero" brings back 11 and Command1.
    lastOrder(f);
    EXPECT_EQ(ctx().w_numero, 10);
    EXPECT_TRUE(last->isChecked());
    EXPECT_FALSE(first->isChecked());
    EXPECT_TRUE(child(f, "Command1")->isHidden());
    EXPECT_FALSE(child(f, "Command2")->isHidden());
    first->click();
    EXPECT_EQ(ctx().w_numero, 11);
    EXPECT_FALSE(last->isChecked());
    EXPECT_FALSE(child(f, "Command1")->isHidden());
    EXPECT_TRUE(child(f, "Command2")->isHidden());

    // a box without a whole number: a message, and nothing changes
    for (const char* typed : {"", "abc", "1.5", "-2"}) {
        child<QLineEdit>(f, "numulw")->setText(typed);
        boxes.clear();
        lastOrder(f);
        EXPECT_EQ(boxes.last(),
                  " Attenzione !!     Il numero dell' Ordine deve essere un numero intero ")
            << typed;
        EXPECT_EQ(ctx().w_numero, 11) << typed;
        EXPECT_FALSE(last->isChecked()) << typed;
        EXPECT_TRUE(first->isChecked()) << typed;
        EXPECT_TRUE(child(f, "Command2")->isHidden()) << typed;
    }
    child<QLineEdit>(f, "numulw")->setText("7");  // an edited number counts at the click
    lastOrder(f);
    EXPECT_EQ(ctx().w_numero, 7);
}

TEST_F(ScanWindows, MissingFileSaysSoAndOpensNothing) {
    for (const Model& m : kModels) {
        boxes.clear();
        // Each window refuses to open without its file. It shows the message with the critical
        // icon and sets w_errore to 53.
        EXPECT_EQ(open(m), nullptr) << m.window;
        EXPECT_EQ(boxes.last(), kNoFile) << m.window;
        EXPECT_EQ(boxes.shown().last().icon, msg::Icon::Critical);
        EXPECT_EQ(ctx().w_errore, 53);
        EXPECT_FALSE(forms::loadedWindow(m.window));
    }
}

TEST_F(ScanWindows, EachFileBecomesANewOrder) {
    for (const Model& m : kModels) {
        SCOPED_TRACE(m.window);
        exec("DELETE FROM movimenti");
        exec("DELETE FROM testa");
        platform::PrintJob::resetPrinter();
        header(2026, 4);
        // The WCE window alone reads its codes differently, as the expected lines and prints below
        // show.
        const bool wce = QByteArray(m.window) == "trxwce";
        // A known EAN, the unknown 0005555 and 12345678, which the other two windows find as an
        // EAN-8 of article 10.
        const QString file = fileOf(m, {m.record("8001234567890", "4"), m.record("0005555", "2"),
                                        m.record("12345678", "1")});
        Form* f = open(m);
        ASSERT_TRUE(f);
        child<QLineEdit>(f, "datorw")->setText("09/03/2026");
        click(f, "Command1");
        testing_go::settle();
        EXPECT_FALSE(forms::loadedWindow(m.window));
        EXPECT_TRUE(forms::loadedWindow("ord02"));
        forms::unloadWindow("ord02");
        const orders::OrderKey k{2026, 5};
        EXPECT_EQ(ctx().w_numero, 5);
        EXPECT_EQ(ctx().w_data.date(), QDate(2026, 3, 9));
        const auto h = orders::readHeader(*db, k);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->dataor, QDate(2026, 3, 9));
        EXPECT_EQ(h->dsccliente, QString("MARKET ROSSI").leftJustified(35));
        EXPECT_EQ(h->codlis, "01");
        EXPECT_EQ(h->fl3ts.value_or(""), "I");
        // the WCE reads twelve characters of an EAN-8 with blanks: no EAN holds them
        const QStringList written = wce ? QStringList{"1:10:4"} : QStringList{"1:10:4", "2:10:1"};
        EXPECT_EQ(lineCodes(k), written);
        const QVector<orders::Line> lines = orders::readLines(*db, k);
        EXPECT_EQ(lines.at(0).bdator, QDate(2026, 3, 9));
        // 4 packs of 6 give 24 pieces, and at 1.25 each the line totals 4 × 1.25 × 6 = 30.
        EXPECT_EQ(lines.at(0).colli, 24);
        EXPECT_DOUBLE_EQ(lines.at(0).totrig, 30);
        // w_ultimariga ends on the number of lines written.
        EXPECT_EQ(ctx().w_ultimariga, lines.size());
        EXPECT_FALSE(QFile::exists(file));
        const platform::PrintDocument& doc = platform::PrintJob::lastFinished();
        EXPECT_EQ(platform::PrintJob::finished().size(), 1);
        if (wce) {
            // The WCE prints both codes as it read them, 12345678 with four trailing blanks, in a
            // 12-point font. The other windows print the unknown code zero-padded to 13.
            EXPECT_EQ(doc.texts(),
                      (QStringList{kNotFound + "0005555", kNotFound + "12345678    "}));
            EXPECT_EQ(doc.page(0).textItems().at(0).font.size, 12);
        } else {
            EXPECT_EQ(doc.texts(), QStringList{kNotFound + "0000000005555"});
        }
    }
}

TEST_F(ScanWindows, NotFoundListSavedAsAPdfFileSaysWhere) {
    // With capture off and a folder set, the not-found list goes to a PDF file under stampe.
    platform::PrintJob::setCapture(false);
    platform::PrintJob::setPdfFolder(root() + "/stampe");
    fileOf(kPdt, {pdtRecord("8001234567890", "4"), pdtRecord("9999", "1")});
    Form* f = open(kPdt);
    ASSERT_TRUE(f);
    child<QLineEdit>(f, "datorw")->setText("09/03/2026");
    boxes.clear();
    click(f, "Command1");
    testing_go::settle();
    const platform::PrintDocument& doc = platform::PrintJob::lastFinished();
    // The settings are restored right after the last job is read, before any ASSERT can leave the
    // test early with them still changed.
    platform::PrintJob::setPdfFolder(QString());
    platform::PrintJob::setCapture(true);
    ASSERT_EQ(doc.outcome.kind, platform::PrintOutcome::Kind::PdfFile)
        << doc.outcome.error.toStdString();
    EXPECT_TRUE(doc.outcome.target.startsWith(root() + "/stampe/"));
    EXPECT_EQ(boxes.texts(), QStringList{"Stampa salvata nel file " + doc.outcome.target});
    EXPECT_EQ(boxes.shown().first().icon, msg::Icon::Information);
    // the order is written all the same, and the file holds the list
    EXPECT_EQ(count("SELECT count(*) FROM testa"), 1);
    QProcess p;
    // pdftotext reads the file back as text, keeping its layout, so the list's words can be
    // searched.
    p.start("pdftotext", {"-layout", doc.outcome.target, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Articolo non Trovato")) << text.toStdString();
    EXPECT_TRUE(text.contains("0000000009999")) << text.toStdString();
}

TEST_F(ScanWindows, RefusedClicksWriteNothingAndKeepTheFile) {
    const QString file = fileOf(kPdt, {pdtRecord("8001234567890", "1")});
    Form* f = open(kPdt);
    ASSERT_TRUE(f);
    const struct {
        const char* date;
        const char* number;
        const char* message;
    } rows[] = {
        {"", "1", " Attenzione !!     Devi Inserire la data dell' Ordine "},
        {"30/02/2026", "1", " Attenzione !!     Devi Inserire la data dell' Ordine "},
        {"10/03/2026", "", " Attenzione !!     Devi Inserire il numero dell' Ordine "},
        {"10/03/2026", "0", " Attenzione !!     Devi Inserire il numero dell' Ordine "},
        // not order 0 without a word
        {"10/03/2026", "tre",
         " Attenzione !!     Il numero dell' Ordine deve essere un numero intero "},
        {"10/03/2026", "1.5",
         " Attenzione !!     Il numero dell' Ordine deve essere un numero intero "},
    };
    for (const auto& r : rows) {
        child<QLineEdit>(f, "datorw")->setText(r.date);
        child<QLineEdit>(f, "numerow")->setText(r.number);
        click(f, "Command1");
        EXPECT_EQ(boxes.last(), r.message) << r.date << "/" << r.number;
        EXPECT_FALSE(child(f, "Command1")->isHidden());
    }
    EXPECT_EQ(count("SELECT count(*) FROM testa"), 0);
    // After all six refusals, no order exists and the file is still in place.
    EXPECT_TRUE(QFile::exists(file));

    // the file is read at the click, by name
    child<QLineEdit>(f, "datorw")->setText("10/03/2026");
    child<QLineEdit>(f, "numerow")->setText("1");
    // The file is removed after the boxes are filled, which shows it is looked up again at the
    // click.
    QFile::remove(file);
    click(f, "Command1");
    EXPECT_EQ(boxes.last(), kNoFile);
    EXPECT_EQ(count("SELECT count(*) FROM testa"), 0);
    EXPECT_TRUE(forms::loadedWindow(kPdt.window));

    // more records than an order may hold lines
    QList<QByteArray> many;
    // 32768 records, one more than the 32.767 lines the message names. The check happens before
    // anything is written.
    for (int i = 0; i < 32768; ++i) many << "x";
    fileOf(kPdt, many);
    click(f, "Command1");
    EXPECT_TRUE(boxes.last().contains("32.767")) << boxes.last().toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM testa"), 0);
}

TEST_F(ScanWindows, AFailedLineLeavesNoRowAndTheFile) {
    // The trigger fails only the third line's insert. The checks then show that the header and the
    // first two lines are gone too and that the file is kept, so the run leaves nothing
    // half-written.
    exec(
        "CREATE TRIGGER terza BEFORE INSERT ON movimenti WHEN NEW.bns = 3 "
        "BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END");
    const QString file =
        fileOf(kPdt, {pdtRecord("8001234567890", "1"), pdtRecord("4321", "2"),
                      pdtRecord("12345678", "3"), pdtRecord("8000000004321", "4")});
    Form* f = open(kPdt);
    ASSERT_TRUE(f);
    click(f, "Command1");
    testing_go::settle();
    EXPECT_TRUE(boxes.last().contains("riga rifiutata")) << boxes.last().toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM testa"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM movimenti"), 0);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(forms::loadedWindow(kPdt.window));
    EXPECT_FALSE(child(f, "Command1")->isHidden());
    EXPECT_TRUE(platform::PrintJob::finished().isEmpty());
}

TEST_F(ScanWindows, ANewOrderNeverTakesANumberAlreadyWritten) {
    header(2026, 57);
    fileOf(kPdt, {pdtRecord("8001234567890", "1")});
    Form* f = open(kPdt);
    ASSERT_TRUE(f);
    EXPECT_EQ(ctx().w_numero, 58);
    header(2026, 58);                        // written meanwhile by another window
    // With "Primo Libero" cleared, w_numero still holds 58, and 58 now exists.
    child<QCheckBox>(f, "Check2")->click();  // "Primo Libero" cleared
    EXPECT_FALSE(child<QCheckBox>(f, "Check2")->isChecked());
    click(f, "Command1");
    testing_go::settle();
    // At the click the writer moves past the taken 58 to 59, leaving the other window's order 58
    // without lines.
    EXPECT_EQ(ctx().w_numero, 59);
    EXPECT_TRUE(orders::headerExists(*db, {2026, 59}));
    EXPECT_EQ(orders::lineCount(*db, {2026, 59}), 1);
    EXPECT_EQ(orders::lineCount(*db, {2026, 58}), 0);
}

TEST_F(ScanWindows, AnEmptyFileGivesAnEmptyOrder) {
    // A file with no records still counts as a file.
    const QString file = fileOf(kPdt, {});
    Form* f = open(kPdt);
    ASSERT_TRUE(f);
    click(f, "Command1");
    testing_go::settle();
    // An empty file still gets a header, number 1 of an empty year, and the run goes on to remove
    // the file and open the editor, with nothing printed.
    EXPECT_TRUE(orders::headerExists(*db, {2026, 1}));
    EXPECT_EQ(orders::lineCount(*db, {2026, 1}), 0);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(platform::PrintJob::finished().isEmpty());
    EXPECT_TRUE(forms::loadedWindow("ord02"));
}

TEST_F(ScanWindows, FileThatCannotBeDeletedIsNamedAndTheRunEnds) {
    const QString file = fileOf(kModels[2], {quelbaRecord("999", "1")});
    Form* f = open(kModels[2]);
    ASSERT_TRUE(f);
    {
        // The block confines the read-only folder to the click, so the checks after it run with
        // the folder as it was.
        terminals_test::Undeletable keep(QFileInfo(file).absolutePath());
        if (!keep.ok()) GTEST_SKIP() << "the folder cannot be made read-only here";
        click(f, "Command1");
        testing_go::settle();
    }
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(boxes.last().contains("Impossibile cancellare")) << boxes.last().toStdString();
    EXPECT_TRUE(boxes.last().contains(file)) << boxes.last().toStdString();
    // The order is written and its unknown code printed before the removal fails. The window still
    // closes and the editor opens.
    EXPECT_TRUE(orders::headerExists(*db, {2026, 1}));
    EXPECT_EQ(platform::PrintJob::finished().size(), 1);
    EXPECT_FALSE(forms::loadedWindow("quelba"));
    EXPECT_TRUE(forms::loadedWindow("ord02"));
}

TEST_F(ScanWindows, FileAddedToTheLastOrder) {
    // Order 3 holds ACQUA at quantity 4 and price 1.0, a not-found line whose EAN is now ACQUA's
    // EAN-8, and an unrelated line at bns 5.
    const orders::OrderKey k = header(2026, 3);
    // typed in the editor at an older price; an EAN-8 once unknown; another line
    line(k, 1, "8001234567890", "ACQUA", "CT", 6, 1.0, 4);
    exec(
        "INSERT INTO movimenti (bannoc, bnumer, bns, articoli, eanrig, descrizione, unitam, "
        "imballo, prezzo, iva, quantita, Colli, totrig) VALUES (2026, 3, 2, 999999, "
        "'0000012345678', 'Articolo non Trovato !!!!!!!', '00', 0, 0, 0, 2, 0, 0)");
    line(k, 5, "8000000000005", "ALTRO", "CT", 1, 1, 1);
    for (const Model& m : kModels) {
        SCOPED_TRACE(m.window);
        exec("DELETE FROM movimenti WHERE bns > 5");
        exec("UPDATE movimenti SET quantita = 4 WHERE bns = 1");
        const QString file = fileOf(m, {m.record("8001234567890", "2"),  // the typed line grows
                                        m.record("0000012345678", "1"),  // now ACQUA's EAN-8
                                        m.record("7777", "3"),           // unknown, twice
                                        m.record("7777", "1"), m.record("8001234567890", "1")});
        Form* f = open(m);
        ASSERT_TRUE(f);
        child<QLineEdit>(f, "datorw")->setText("09/03/2026");
        lastOrder(f);
        click(f, "Command2");
        testing_go::settle();
        EXPECT_FALSE(forms::loadedWindow(m.window));
        ASSERT_TRUE(forms::loadedWindow("ord02"));
        forms::unloadWindow("ord02");
        const QVector<orders::Line> lines = orders::readLines(*db, k);
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines.at(0).quantita, 7);
        EXPECT_DOUBLE_EQ(lines.at(0).prezzo, 1.0);  // its own price and pack
        EXPECT_DOUBLE_EQ(lines.at(0).totrig, 7 * 1.0 * 6);
        const orders::Line& taken = lines.at(1);  // the unknown line becomes ACQUA's
        EXPECT_EQ(taken.quantita, 3);
        EXPECT_EQ(taken.articoli, 10);
        EXPECT_EQ(taken.descrizione, QString("ACQUA").leftJustified(35));
        EXPECT_EQ(taken.imballo, 6);
        EXPECT_EQ(taken.colli, taken.quantita * 6);
        // The line that was not found takes one more, 2 + 1 = 3, and becomes ACQUA at its current
        // price of 1.25 and pack of 6: 18 pieces, totalling 22.5.
        EXPECT_DOUBLE_EQ(taken.totrig, taken.quantita * 1.25 * 6);
        const orders::Line& unknown = lines.at(3);
        // The two 7777 records merge into one new line, number 6 after the highest bns, with
        // quantity 3 + 1 = 4.
        EXPECT_EQ(unknown.bns.value_or(0), 6);
        EXPECT_EQ(unknown.articoli, 999999);
        EXPECT_EQ(unknown.eanrig, "0000000007777");
        EXPECT_EQ(unknown.quantita, 4);
        EXPECT_EQ(unknown.bdator, QDate(2026, 3, 9));
        // Adding leaves w_data on the order's own date, while the new line takes the typed one.
        EXPECT_EQ(ctx().w_data.date(), QDate(2026, 3, 1));  // the order's own date
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_TRUE(platform::PrintJob::finished().isEmpty());  // the unknown code is not printed
        exec(
            "UPDATE movimenti SET articoli = 999999, descrizione = 'Articolo non Trovato !!!!!!!', "
            "unitam = '00', quantita = 2, imballo = 0, prezzo = 0, Colli = 0, totrig = 0 WHERE "
            "bns = 2");
    }
}

TEST_F(ScanWindows, AddingIsRefusedWithoutAnOrderToAddTo) {
    // Order 4 is written with "T", and the third row refuses it as transmitted.
    header(2026, 4, "T");
    const struct {
        const char* name;
        const char* last;  // what the "Ultimo ordine" box holds
        const char* says;
    } rows[] = {
        {"a year without orders", "0", "non esiste"},
        {"no such order", "3", "non esiste"},
        {"transmitted", "4", "trasmesso"},
    };
    const QString file = fileOf(kModels[1], {wceRecord("8001234567890", "1")});
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Form* f = open(kModels[1]);
        ASSERT_TRUE(f);
        child<QLineEdit>(f, "numulw")->setText(r.last);
        lastOrder(f);
        click(f, "Command2");
        EXPECT_TRUE(boxes.last().contains(r.says)) << boxes.last().toStdString();
        // Each refusal writes no line, keeps the file and leaves the editor closed.
        EXPECT_EQ(count("SELECT count(*) FROM movimenti"), 0);
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_FALSE(forms::loadedWindow("ord02"));
        close(kModels[1]);
    }
}

// ---- the download launcher ----------------------------------------------------------------------

TEST_F(ScanWindows, LauncherStartsTheToolOfTheTerminalType) {
    // Each tool appends its tag and "due parole" to ran.txt, so the order of starts can be
    // compared with `expected`.
    recordingTool(Key::ToolAggo, "aggo");
    recordingTool(Key::ToolScarico, "scarico");
    recordingTool(Key::ToolIrRead, "ir_read");
    const struct {
        const char* type;
        const char* ran;  // nullptr: nothing
    } rows[] = {
        {"ECO486", "aggo"},       {"PDT3100", "scarico"}, {"C8000", "ir_read"},
        {"C8000PLUS", "ir_read"}, {"eco486", nullptr},    {"DLWCE", nullptr},
        {"DL764", nullptr},       {"QUELBA", nullptr},    {"", nullptr},
    };
    QString expected;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.type);
        ctx().w_terminale = r.type;
        Form* f = forms::showWindow("Ord06");
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), "Ricezione Ordine ");
        // The box shows the store's type fitted to exactly 10 characters, padded or cut.
        EXPECT_EQ(text(f, "terminalew"), QString(r.type).leftJustified(10, ' ').left(10));
        // Only the type in the store's record chooses the tool, so the text typed here changes
        // nothing.
        child<QLineEdit>(f, "terminalew")->setText("PDT3100");  // what is typed counts for nothing
        boxes.clear();
        click(f, "Command1");
        EXPECT_TRUE(child(f, "Command1")->isHidden());
        if (QString(r.type).isEmpty())  // the store's record names no type: said so
            EXPECT_EQ(boxes.texts(), QStringList{terminals::kNoTerminalTypeMessage});
        else
            EXPECT_TRUE(boxes.shown().isEmpty());
        // ran.txt keeps growing across rows, so `expected` collects every start so far, and ran()
        // waits for that many lines.
        if (r.ran) expected += QString(r.ran) + " due parole\n";
        EXPECT_EQ(ran(int(expected.count('\n'))), expected);
        click(f, "Command2");
        testing_go::settle();
        EXPECT_FALSE(forms::loadedWindow("Ord06"));
    }
    // With no command set for the scarico tool, the click names tools/scarico in its message and
    // still hides Command1.
    platform::Settings::setValue(Key::ToolScarico, QString());
    ctx().w_terminale = "PDT3100";
    Form* f = forms::showWindow("Ord06");
    ASSERT_TRUE(f);
    click(f, "Command1");
    EXPECT_TRUE(boxes.last().contains("tools/scarico")) << boxes.last().toStdString();
    EXPECT_TRUE(child(f, "Command1")->isHidden());
}

}  // namespace
