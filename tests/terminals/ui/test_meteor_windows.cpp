/*
 * Covers the windows that turn Meteor and Datalogic terminal files into orders: trxmetex reads
 * eacq.dat, trxmete2 reads dati1.dat and trxdl764 reads term001.dat. It also covers Ord06b, which
 * writes articoli.dat and then starts its tool. Each test writes fixed-width CRLF records with the
 * helpers, drives a window through run(), which types the date, optionally ticks "Ultimo ordine"
 * and clicks create or add, then reads the order back as "bns:articoli:eanrig:quantita" strings.
 * Each test starts with order 4 of 2026 and the clock at 14/12/2026, so a new order takes number
 * 5.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/clock.h"
#include "common/ui/forms.h"
#include "platform/printer.h"
#include "platform/settings.h"
#include "terminals/terminals_fixture.h"
#include "terminals/ui/terminal_windows_fixture.h"

using platform::Key;
using terminals_test::kNoFile;

namespace {

// The prefix that printed not-found lines start with.
const QString kNotFound = QStringLiteral("Articolo non Trovato !!!!!!!  ->>");
// An EAN field with no code in it.
const QString kBlank13(13, ' ');

// Every record, the last included, ends in CRLF, and an empty list gives an empty file.
QByteArray crlf(const QList<QByteArray>& records) {
    QByteArray bytes;
    for (const QByteArray& r : records) bytes += r + "\r\n";
    return bytes;
}
// The code is padded to 35 characters and the quantity follows. eacq("4321", "00001") is "4321",
// 31 blanks, then "00001".
QByteArray eacq(const QByteArray& code, const QByteArray& quantity) {
    return code.leftJustified(35, ' ') + quantity;
}
// 15 dashes, then the code padded to 14 characters from column 16, then the rest from column 30.
// dl("9999", "1|") is 15 dashes, "9999" and 10 blanks, then "1|".
QByteArray dl(const QByteArray& cols16, const QByteArray& from30) {
    return QByteArray(15, '-') + cols16.leftJustified(14, ' ') + from30;
}

class MeteorWindows : public terminals_test::TerminalWindows {
protected:
    void SetUp() override {
        TerminalWindows::SetUp();
        // New orders made from eacq.dat and dati1.dat date their lines with this clock date, not
        // the typed one, as the tests below expect.
        clock_::setFixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        // With order 4 written, the first free number of 2026 is 5.
        header(2026, 4);
    }
    void TearDown() override {
        clock_::setFixed({});
        TerminalWindows::TearDown();
    }
    // Runs "Crea nuovo Ordine" (or "Aggiunge a Ordine" after "Ultimo ordine") with the date box
    // at `date`.
    Form* run(const char* window, const QString& date, bool add = false) {
        // A missing window gives nullptr, and callers go on without it.
        Form* f = forms::showWindow(window);
        EXPECT_TRUE(f);
        if (!f) return nullptr;
        child<QLineEdit>(f, "datorw")->setText(date);
        if (add) child<QCheckBox>(f, "Check1")->click();
        click(f, add ? "Command2" : "Command1");
        // Lets the work queued by the click finish before the caller reads the database or the
        // files.
        testing_go::settle();
        return f;
    }
    // Each line as "bns:articoli:eanrig:quantita", with a missing bns shown as 0.
    QStringList rows(const orders::OrderKey& k) const {
        QStringList out;
        for (const orders::Line& l : orders::readLines(*db, k))
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(l.bns.value_or(0))
                       .arg(l.articoli)
                       .arg(l.eanrig)
                       .arg(l.quantita);
        return out;
    }
    // ord02 is the order editor. It is unloaded as soon as it is seen, so the next run starts
    // without it.
    bool editorOpened() const {
        const bool open = forms::loadedWindow("ord02");
        forms::unloadWindow("ord02");
        return open;
    }
};

TEST_F(MeteorWindows, EacqBecomesAnOrderAndItsFilesGo) {
    // A known EAN, a short unknown code, an empty record, and the known EAN again with a one-digit
    // quantity.
    const QString file = dataFile("c:\\meteor\\eacq.dat",
                                  crlf({eacq("8001234567890", "00012"), eacq("4321", "00001"), "",
                                        eacq("8001234567890", "1")}));
    const QString bak = dataFile("c:\\meteor\\EACQ.bak", "x");
    const QString other = dataFile("c:\\meteor\\dati1.dat", "x");
    run("trxmetex", "09/03/2026");
    EXPECT_FALSE(forms::loadedWindow("trxmetex"));
    EXPECT_TRUE(editorOpened());
    const orders::OrderKey k{2026, 5};
    const auto h = orders::readHeader(*db, k);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->dataor, QDate(2026, 3, 9));
    // In a new order the repeated EAN stays two lines. 4321 gets article 999999 with its EAN
    // zero-padded to 13, and the empty record still makes a line, with a blank EAN and quantity 0.
    EXPECT_EQ(rows(k), (QStringList{"1:10:8001234567890:12", "2:999999:0000000004321:1",
                                    "3:999999:" + kBlank13 + ":0", "4:10:8001234567890:1"}));
    for (const orders::Line& l : orders::readLines(*db, k))
        EXPECT_EQ(l.bdator, QDate(2026, 12, 14));
    EXPECT_EQ(ctx().w_ultimariga, 4);
    // eacq.dat and its .bak are both removed, while dati1.dat, which belongs to another window,
    // stays.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(bak));
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_TRUE(platform::PrintJob::finished().isEmpty());  // nothing printed
}

TEST_F(MeteorWindows, EacqAddedToTheLastOrderPrintsNothing) {
    line({2026, 4}, 1, "8001234567890", "ACQUA", "CT", 6, 1.0, 4);
    const QString file = dataFile("c:\\meteor\\eacq.dat",
                                  crlf({eacq("8001234567890", "00002"), eacq("4321", "00003")}));
    run("trxmetex", "10/03/2026", true);
    EXPECT_TRUE(editorOpened());
    // The existing line with the same EAN grows from 4 to 6 instead of gaining a row, and keeps
    // its own article code. The unknown code is appended as a new line.
    EXPECT_EQ(rows({2026, 4}), (QStringList{"1:100:8001234567890:6", "2:999999:0000000004321:3"}));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(platform::PrintJob::finished().isEmpty());
}

// A year past order 99999: the boxes show the six digits of the last and the free number, and
// "Ultimo ordine" adds to the last order, not to the one its first five digits name. What the clerk
// types stays at five digits.
TEST_F(MeteorWindows, SixDigitOrderNumbersShowWholeAndTheAdditionGoesToTheLastOrder) {
    header(2026, 12344);
    header(2026, 123456);
    dataFile("c:\\meteor\\eacq.dat", crlf({eacq("8001234567890", "00002")}));
    Form* f = forms::showWindow("trxmetex");
    ASSERT_TRUE(f);
    EXPECT_EQ(text(f, "numulw"), "123456");
    EXPECT_EQ(text(f, "numerow"), "123457");
    auto* year = child<QLineEdit>(f, "annow");
    year->selectAll();
    // Typing a fifth character is refused, so the year box keeps four.
    QTest::keyClicks(year, "20261");
    EXPECT_EQ(year->text(), "2026");

    run("trxmetex", "10/03/2026", true);
    EXPECT_TRUE(editorOpened());
    EXPECT_EQ(rows({2026, 123456}), QStringList{"1:10:8001234567890:2"});
    EXPECT_TRUE(rows({2026, 12344}).isEmpty());
}

TEST_F(MeteorWindows, Dati1MissingKeepsTheWindowOpenWithNothingToRun) {
    // boxes.last() is then this window's own message, not one left over from SetUp.
    boxes.clear();
    Form* f = forms::showWindow("trxmete2");
    ASSERT_TRUE(f);
    EXPECT_EQ(boxes.last(), kNoFile);
    EXPECT_TRUE(forms::loadedWindow("trxmete2"));
    // With no file there is nothing to start, so the buttons and boxes that would start it are
    // hidden.
    for (const char* hidden : {"Command1", "Command2", "Check1", "Check2"})
        EXPECT_TRUE(child<QWidget>(f, hidden)->isHidden()) << hidden;
    EXPECT_TRUE(text(f, "annow").isEmpty());
    click(f, "Annulla");
    testing_go::settle();
    EXPECT_FALSE(forms::loadedWindow("trxmete2"));
}

TEST_F(MeteorWindows, Dati1NewOrderCarriesTheStoresSiteAndTheGroups) {
    // The store's site is set apart from the site of the order opened before, so the header shows
    // which of the two it takes.
    ctx().storeDscsede = QStringLiteral("SEDE LEGALE");
    ctx().w_codsede = 3;  // of the order opened before
    ctx().w_dscsede = QStringLiteral("SEDE DUE");
    // 57 bytes: a 13-digit EAN, 30 characters, three digits, a five-digit quantity and a six-digit
    // code. The second record keeps the first 46 bytes and gives quantity 1 with code 000555.
    QByteArray rec = QByteArray("8001234567890") + QByteArray(30, 'x') + "006" + "00002" + "000010";
    const QString file =
        dataFile("c:\\meteor\\dati1.dat", crlf({rec, rec.left(46) + "00001000555"}));
    const QString bak = dataFile("c:\\meteor\\dati1.old", "x");
    run("trxmete2", "09/03/2026");
    EXPECT_TRUE(editorOpened());
    const orders::OrderKey k{2026, 5};
    const auto h = orders::readHeader(*db, k);
    ASSERT_TRUE(h);
    // The new order takes the store's site, 0 and "SEDE LEGALE", rather than the 3 and "SEDE DUE"
    // of the order before.
    EXPECT_EQ(h->codsede, 0);
    EXPECT_EQ(h->dscsede.trimmed(), "SEDE LEGALE");
    EXPECT_EQ(rows(k), (QStringList{"1:10:8001234567890:2", "2:10:8001234567890:1"}));
    // an EAN found gives its article even when the code field names another
    const QVector<orders::Line> lines = orders::readLines(*db, k);
    EXPECT_EQ(lines.at(0).desgru.value_or("").trimmed(), "DROGHERIA");
    EXPECT_EQ(lines.at(0).bdator, QDate(2026, 12, 14));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(bak));
}

TEST_F(MeteorWindows, Dati1AdditionRefusedStillOpensTheEditor) {
    const QByteArray rec =
        QByteArray("8001234567890") + QByteArray(30, 'x') + "006" + "00002" + "000010";
    const QString file = dataFile("c:\\meteor\\dati1.dat", crlf({rec}));
    boxes.clear();
    run("trxmete2", "", true);
    // Without a date the addition is refused, yet the window closes and the editor opens. The file
    // stays and order 4 gets no line.
    EXPECT_EQ(boxes.last(), " Attenzione !!     Devi Inserire la data dell' Ordine ");
    EXPECT_FALSE(forms::loadedWindow("trxmete2"));
    EXPECT_TRUE(editorOpened());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(rows({2026, 4}).isEmpty());

    // with a date it adds to the last order, a line without EAN never merging
    line({2026, 4}, 1, kBlank13, "SENZA EAN", "CT", 2, 1.0, 1);
    // Records without a valid EAN fall back to the code field. 004321 becomes article 4321 with
    // its EAN, and 099999, being unknown, becomes 999999 with a blank EAN. That blank line stays
    // apart from the line already written without an EAN.
    writeFile(file, crlf({rec, QByteArray(46, 'x') + "00003004321",
                          QByteArray(46, 'x') + "00001099999"}));
    run("trxmete2", "10/03/2026", true);
    EXPECT_TRUE(editorOpened());
    EXPECT_EQ(rows({2026, 4}),
              (QStringList{"1:100:" + kBlank13 + ":1", "2:10:8001234567890:2",
                           "3:4321:8000000004321:3", "4:999999:" + kBlank13 + ":1"}));
    // Lines added to an existing order take the typed date, here 10/03/2026.
    EXPECT_EQ(orders::readLines(*db, {2026, 4}).last().bdator, QDate(2026, 3, 10));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(MeteorWindows, Dl764NewOrderAndAddition) {
    platform::PrintJob::resetPrinter();
    const QString file =
        dataFile("c:\\term001.dat", crlf({dl("8001234567890", "5|"), dl("9999", "1|"),
                                          dl("12345678|", "0|"), dl("8001234567890", "2")}));
    // Opened once on its own to check the title and the hidden "Modifica Ordine" button, then
    // unloaded so run() opens it afresh.
    Form* f = forms::showWindow("trxdl764");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Trasferimento Dati Datalogic 764");
    EXPECT_TRUE(child<QPushButton>(f, "Command5")->isHidden());
    EXPECT_EQ(child<QPushButton>(f, "Command5")->text(), "Modifica Ordine");
    forms::unloadWindow("trxdl764");
    run("trxdl764", "09/03/2026");
    EXPECT_TRUE(editorOpened());
    // Only the known EAN is written. The unknown 9999 and 12345678 are printed instead, 9999
    // zero-padded to 13 and 12345678 read up to its '|'.
    EXPECT_EQ(rows({2026, 5}), (QStringList{"1:10:8001234567890:5", "2:10:8001234567890:1"}));
    EXPECT_EQ(platform::PrintJob::lastFinished().texts(),
              (QStringList{kNotFound + "0000000009999", kNotFound + "12345678"}));
    EXPECT_FALSE(QFile::exists(file));

    // added to the order just written: known codes grow, short codes are blank-padded
    platform::PrintJob::resetPrinter();
    dataFile("c:\\term001.dat", crlf({dl("8001234567890", "3|"), dl("12345678|", "2|"),
                                      dl("12345678|", "1|"), dl("8001234567890", "0|")}));
    run("trxdl764", "11/03/2026", true);
    EXPECT_TRUE(editorOpened());
    // The known EAN's line grows from 5 to 8. The two unknown 12345678 records merge into one
    // blank-padded line of 2 + 1 = 3.
    EXPECT_EQ(rows({2026, 5}), (QStringList{"1:10:8001234567890:8", "2:10:8001234567890:1",
                                            "3:999999:12345678     :3"}));
    EXPECT_EQ(orders::readLines(*db, {2026, 5}).last().bdator, QDate(2026, 3, 11));
    // In an addition, each unknown record is printed whole, padded to 40 characters.
    EXPECT_EQ(
        platform::PrintJob::lastFinished().texts(),
        (QStringList{kNotFound + QString::fromLatin1(dl("12345678|", "2|")).leftJustified(40),
                     kNotFound + QString::fromLatin1(dl("12345678|", "1|")).leftJustified(40)}));
}

TEST_F(MeteorWindows, ArticleFileWrittenThenItsToolStartedOnce) {
    // The tool only appends its arguments to ran.txt under the root, so each of its starts can be
    // counted.
    recordingTool(Key::ToolAggt, "aggt");
    const QString out = native("c:\\meteor\\articoli.dat");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // The second pass keeps one EAN, so the totals fall from 3 to 1 and the file holds just
        // that article.
        if (pass == 1) exec("DELETE FROM codean WHERE eanare <> '8000000004321'");
        Form* f = forms::showWindow("Ord06b");
        ASSERT_TRUE(f);
        EXPECT_TRUE(child<QWidget>(f, "ProgressBar1")->isHidden());
        click(f, "Command1");
        testing_go::settle();
        EXPECT_EQ(child<QLabel>(f, "lab5")->text(), "Elaborazione terminata");
        EXPECT_TRUE(child<QWidget>(f, "Command1")->isHidden());
        EXPECT_EQ(text(f, "Totaw"), pass == 0 ? "3" : "1");
        EXPECT_EQ(text(f, "elabw"), pass == 0 ? "3" : "1");
        click(f, "Command2");
        testing_go::settle();
        // ran() waits for pass + 1 lines. Seeing exactly that many "aggt" shows one start per
        // click on Command2, with no start before it.
        EXPECT_EQ(ran(pass + 1).count("aggt"), pass + 1);
    }
    // The same layout as the dati1.dat records: EAN, description padded to 30, three digits,
    // five-digit quantity and six-digit code.
    EXPECT_EQ(readFile(out), QByteArray("8000000004321") + QByteArray("PASTA").leftJustified(30) +
                                 "012" + "00000" + "004321\r\n");

    // nothing to write: a message, an empty file and no tool
    exec("DELETE FROM codean");
    boxes.clear();
    Form* f = forms::showWindow("Ord06b");
    click(f, "Command1");
    testing_go::settle();
    // With no EAN left there is nothing to write: a message appears and the file is emptied.
    EXPECT_TRUE(boxes.last().startsWith("Nessun articolo da scrivere"));
    EXPECT_TRUE(readFile(out).isEmpty());
    // The tool count stays at 2, so no tool starts for an empty file.
    EXPECT_EQ(ran(2).count("aggt"), 2);
    forms::unloadWindow("Ord06b");
}

}  // namespace
