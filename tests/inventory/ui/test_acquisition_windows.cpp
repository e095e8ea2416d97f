/*
 * Drives the inventory acquisition, print and editor windows end to end through their named child
 * widgets. Each test uses a fixed clock, files written on the emulated c: drive and articles in
 * the main database. Each acquisition window reads a count file and stores rows in the inventario
 * table for a year and month. It reports problems in message boxes, which are captured by the
 * fixture's boxes, and then either stays open with new buttons or opens the ord08b editor. The
 * tests also check which source files survive a run and that the open order fields w_anno,
 * w_numero and w_ultimariga in ctx() are left unchanged.
 */
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "common/clock.h"
#include "common/context.h"
#include "common/ui/forms.h"
#include "inventory/countacquisition.h"
#include "inventory/inventory_fixture.h"
#include "inventory/ui/acqinvsmo.h"
#include "inventory/ui/ord08a.h"
#include "inventory/ui/ord08b.h"
#include "inventory/ui/prt01a.h"
#include "inventory/ui/trxinvent.h"
#include "inventory/ui/trxinvme2.h"
#include "inventory/ui/trxinvmet.h"
#include "platform/printer.h"
#include "support/articles_data.h"

using inventory_test::InventoryTest;
using namespace inventory;

namespace {

template <class W>
W* child(QWidget* w, const char* name) {
    // A missing child is reported as a non-fatal failure naming it, and null is returned.
    W* c = w->findChild<W*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}
void click(QWidget* w, const char* name) {
    QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
    testing_go::settle();
}
bool shown(QWidget* w, const char* name) { return !child<QWidget>(w, name)->isHidden(); }

class AcquisitionWindowTest : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        // The fixed date gives the year and month boxes their starting values, 2024 and 3.
        clock_::setFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        ctx().drive = "c:";
        ctx().path_telxon_inv = "c:\\Telxon\\Dati\\Inv";
        ctx().path_eacq = "c:\\omba\\eacq.dat";
        // an open order that no inventory window may touch
        ctx().w_anno = 2023;
        ctx().w_numero = 77;
        ctx().w_ultimariga = 5;
        // Article 1 has main EAN 8000000000001 and price 0.5, while article 2 has no description.
        // 8000000000002 is a second EAN of article 1. 8000000000099 points to article 999, which
        // is never added, and 8000000000003 leads to article 2.
        platform::Database main = articles_test::mainDb();
        articles_test::addArticle(main, {.codart = 1,
                                         .desart = "ACQUA",
                                         .przart = 0.5,
                                         .ea1art = "8000000000001",
                                         .ivart = 22,
                                         .umart = "PZ"});
        articles_test::addArticle(main, {.codart = 2, .desart = "", .przart = 1, .ivart = 4});
        articles_test::addEan(main, "8000000000001", 1);
        articles_test::addEan(main, "8000000000002", 1);
        articles_test::addEan(main, "8000000000099", 999);
        articles_test::addEan(main, "8000000000003", 2);
    }
    void storeRecord(const QByteArray& code) const {
        // The record holds the given code and a name, with kStoreRecordLength - 38 blanks filling
        // the rest. 38 is the 3-byte code plus the 35-byte name, so the code must be exactly 3
        // bytes.
        writeFile(native("c:\\omba\\datiazi.txt"),
                  code + QByteArray("SUPERMERCATO").leftJustified(35, ' ') +
                      QByteArray(kStoreRecordLength - 38, ' '));
    }
    void expectOpenOrderUntouched() const {
        EXPECT_EQ(ctx().w_anno, 2023);
        EXPECT_EQ(ctx().w_numero, 77);
        EXPECT_EQ(ctx().w_ultimariga, 5);
    }
    int rows() const { return count("SELECT count(*) FROM inventario"); }
};

TEST_F(AcquisitionWindowTest, TelxonRunThenEditor) {
    // The count file name is built from the store code: Inv00, then 123, then .DAT, under
    // path_telxon_inv.
    storeRecord("123");
    writeFile(native("c:\\Telxon\\Dati\\Inv00123.DAT"),
              "8000000000001   4\r\n8000000000099   1\r\n");
    Trxinvent* w = forms::show<Trxinvent>();
    EXPECT_EQ(w->windowTitle(), "Trasferimento Dati inventario da Telxon ");
    EXPECT_EQ(child<QLineEdit>(w, "annow")->text(), "2024");
    EXPECT_EQ(child<QLineEdit>(w, "mesew")->text(), "3");
    EXPECT_TRUE(shown(w, "Command1"));
    EXPECT_FALSE(shown(w, "Command4") || shown(w, "Command5"));
    // Rows go to the month typed in the box, 2, and not to the clock's month.
    child<QLineEdit>(w, "mesew")->setText("2");
    click(w, "Command1");
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.last().toStdString();
    // Both lines are stored, including the EAN whose article 999 does not exist.
    EXPECT_EQ(count("SELECT count(*) FROM inventario WHERE anno = 2024 AND mese = 2"), 2);
    EXPECT_FALSE(shown(w, "Command1"));
    EXPECT_TRUE(shown(w, "Command4") && shown(w, "Command5"));
    EXPECT_EQ(child<QLineEdit>(w, "Text1")->text(), " File Terminato.....");
    // the count file stays where it is
    EXPECT_TRUE(QFile::exists(native("c:\\Telxon\\Dati\\Inv00123.DAT")));

    // "Stampa Inventario" prints the boxes' month as the print window does
    platform::PrintJob::resetPrinter();
    click(w, "Command4");
    const platform::PrintDocument doc = platform::PrintJob::lastFinished();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.texts().contains(reportMonthLine(2, 2024, 1)));
    // 4 × 0.5 gives 2,00 taxable, and 22% of that gives 0,44 tax.
    EXPECT_TRUE(doc.texts().last().startsWith("   Totale Imponibile = 2,00   Totale Iva = 0,44"));
    // Printing leaves the window loaded.
    EXPECT_FALSE(forms::isLoaded<Trxinvent>() == false);

    // Command5 closes this window and opens the ord08b editor on the year and month from the
    // boxes.
    click(w, "Command5");
    EXPECT_FALSE(forms::isLoaded<Trxinvent>());
    ord08b* e = forms::instance<ord08b>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->anno(), 2024);
    EXPECT_EQ(e->mese(), 2);
    EXPECT_EQ(e->model()->storedCount(), 2);
    expectOpenOrderUntouched();
}

TEST_F(AcquisitionWindowTest, RefusedRunsWriteNothing) {
    struct Case {
        const char* name;
        QByteArray storeCode;  // empty: no store record file
        bool countFile;
        const char* anno;
        const char* mese;
        const char* message;
    };
    // Only the date refusals are a prefix of kCountDateMessage, so only those cases also try
    // Command5.
    const QString date = kCountDateMessage;
    const Case cases[] = {
        {"store code ../", "../", true, "2024", "3", "Codice negozio"},
        {"no store record", "", true, "2024", "3", "Codice negozio"},
        {"missing count file", "123", false, "2024", "3", "File Dati Terminalino non esiste ..."},
        {"empty year", "123", true, "", "3", " Attenzione !!     Devi Inserire la data"},
        {"year 1999", "123", true, "1999", "3", " Attenzione !!     Devi Inserire la data"},
        {"month 13", "123", true, "2024", "13", " Attenzione !!     Devi Inserire la data"},
        {"month text", "123", true, "2024", "mar", " Attenzione !!     Devi Inserire la data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(native("c:\\omba\\datiazi.txt"));
        QFile::remove(native("c:\\Telxon\\Dati\\Inv00123.DAT"));
        if (!c.storeCode.isEmpty()) storeRecord(c.storeCode);
        if (c.countFile) {
            writeFile(native("c:\\Telxon\\Dati\\Inv00123.DAT"), "8000000000001   4\r\n");
            // A count file also exists at the name the ../ code would produce, so that case is
            // refused for its store code and not for a missing file.
            writeFile(native("c:\\Telxon\\Dati\\Inv00../.DAT"), "8000000000001   4\r\n");
        }
        boxes.clear();
        Trxinvent* w = forms::show<Trxinvent>();
        child<QLineEdit>(w, "annow")->setText(c.anno);
        child<QLineEdit>(w, "mesew")->setText(c.mese);
        click(w, "Command1");
        // Each refusal shows exactly one message, stores no rows and leaves Command1 visible for
        // another try.
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.last().contains(c.message)) << boxes.last().toStdString();
        EXPECT_EQ(rows(), 0);
        EXPECT_TRUE(shown(w, "Command1"));
        EXPECT_FALSE(shown(w, "Command5"));
        // "Modifica Inventario" with such a date is refused the same way
        if (date.startsWith(c.message)) {
            boxes.clear();
            click(w, "Command5");
            EXPECT_EQ(boxes.last(), date);
            EXPECT_FALSE(forms::isLoaded<ord08b>());
        }
        // Unloading all forms makes the next case show a fresh window.
        forms::unloadAll();
        testing_go::settle();
    }
}

TEST_F(AcquisitionWindowTest, MeteorStore809) {
    ctx().w_codfat = 809;
    // Each line is the EAN padded to 46 bytes followed by a 5-digit quantity. The second line's
    // 00000 stores nothing, leaving one row with quantity 3.
    writeFile(native("c:\\meteor\\dati1.dat"),
              QByteArray("8000000000001").leftJustified(46, ' ') + "00003" + "\r\n" +
                  QByteArray("8000000000001").leftJustified(46, ' ') + "00000" + "\r\n");
    Trxinvmet* w = forms::show<Trxinvmet>();
    EXPECT_EQ(child<QLabel>(w, "Label3")->text(),
              "Programma di acquisizione Dati inventario da terminalino METEOR");
    click(w, "Command1");
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.last().toStdString();
    EXPECT_EQ(count("SELECT sum(quantita) FROM inventario WHERE anno = 2024 AND mese = 3"), 3);
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(QFile::exists(native("c:\\meteor\\dati1.dat")));
}

TEST_F(AcquisitionWindowTest, EacqOpensTheEditorAtTheEnd) {
    // Here the EAN is padded to 35 bytes. The two lines for the same EAN become two separate rows,
    // not one merged row.
    writeFile(native("c:\\omba\\eacq.dat"),
              QByteArray("8000000000001").leftJustified(35, ' ') + "00002\r\n" +
                  QByteArray("8000000000001").leftJustified(35, ' ') + "00001\r\n");
    Trxinvme2* w = forms::show<Trxinvme2>();
    EXPECT_FALSE(shown(w, "ProgressBar1"));
    // Showing the window sets w_file_term to path_eacq.
    EXPECT_EQ(ctx().w_file_term.str().trimmed(), "c:\\omba\\eacq.dat");
    QProgressBar* bar = child<QProgressBar>(w, "ProgressBar1");
    EXPECT_EQ(bar->maximum(), 1200);
    click(w, "Command1");
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.last().toStdString();
    EXPECT_FALSE(forms::isLoaded<Trxinvme2>());
    ord08b* e = forms::instance<ord08b>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->model()->storedCount(), 2);
    EXPECT_EQ(count("SELECT count(*) FROM inventario WHERE articolo = 1"), 2);
    EXPECT_TRUE(QFile::exists(native("c:\\omba\\eacq.dat")));
}

TEST_F(AcquisitionWindowTest, PlanorbisDeletesOnlyTheFileItRead) {
    // This article is added to the inventory articles database. Its net cost is 20 × 0.90 × 0.95 =
    // 17.1, so quantity 2 gives a total of 34.2.
    article({.codice = "12345678",
             .descrizione = "BISCOTTI",
             .costo = 20.0,
             .sconti = discounts({10, 5})});
    // An existing row numbered 40, so the new row is expected to be numbered 41.
    row({.ns = 40, .descrizione = "GIA' CONTATO"});
    // The EAN in the file carries five leading zeros. It is matched to code 12345678 and stored
    // padded with blanks to 13 characters.
    const QByteArray line = QByteArray("0000012345678").leftJustified(46, ' ') + "00002\r\n";
    writeFile(native("c:\\meteor\\dati1.dat"), line);
    // dati1.bak and dati10.dat hold the same line but are not the file read, so both must survive
    // the run.
    writeFile(native("c:\\meteor\\dati1.bak"), line);
    writeFile(native("c:\\meteor\\dati10.dat"), line);
    acqinvsmo* w = forms::show<acqinvsmo>();
    EXPECT_EQ(w->windowTitle(), "Trasferimento Dati inventario Planorbis ");
    click(w, "Command1");
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.last().toStdString();
    EXPECT_EQ(count("SELECT ns FROM inventario WHERE ean = '12345678     '"), 41);
    EXPECT_EQ(count("SELECT count(*) FROM inventario WHERE prezzo = 17.1 AND totrig = 34.2"), 1);
    EXPECT_FALSE(QFile::exists(native("c:\\meteor\\dati1.dat")));
    EXPECT_TRUE(QFile::exists(native("c:\\meteor\\dati1.bak")));
    EXPECT_TRUE(QFile::exists(native("c:\\meteor\\dati10.dat")));
    expectOpenOrderUntouched();

    // a failed run (no articles database) keeps its file
    forms::unloadAll();
    testing_go::settle();
    writeFile(native("c:\\meteor\\dati1.dat"), line);
    // An empty articles database setting makes the run fail with one message, and the file it read
    // must then be kept.
    platform::Settings::setValue(platform::Key::InventoryArticlesDb, "");
    w = forms::show<acqinvsmo>();
    click(w, "Command1");
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(QFile::exists(native("c:\\meteor\\dati1.dat")));
    EXPECT_TRUE(shown(w, "Command1"));
}

TEST_F(AcquisitionWindowTest, PrintWindow) {
    storeRecord("123");
    // Two rows are in March and one is in April (mese 4), and the March report must leave the
    // April row out.
    row({.descrizione = "ZUCCHERO", .totrig = 3.0});
    row({.descrizione = "ACQUA", .totrig = 1.0});
    row({.mese = 4, .descrizione = "ALTRO MESE"});
    prt01a* w = forms::show<prt01a>();
    EXPECT_EQ(w->windowTitle(), "Stampanti");
    EXPECT_EQ(child<QLineEdit>(w, "Annow")->text(), "2024");
    EXPECT_EQ(child<QLineEdit>(w, "mesew")->text(), "3");
    // Showing the window also copies the boxes into w_anno_sel and w_mese_sel.
    EXPECT_EQ(ctx().w_anno_sel, 2024);
    EXPECT_EQ(ctx().w_mese_sel, 3);
    EXPECT_FALSE(shown(w, "Label1"));

    // a box that is not a whole number: a message and no print
    child<QLineEdit>(w, "mesew")->setText("3,5");
    platform::PrintJob::resetPrinter();
    // 3,5 in the month box is refused before anything is printed.
    click(w, "Command1");
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(forms::isLoaded<prt01a>());
    EXPECT_EQ(platform::PrintJob::lastFinished().pageCount(), 0);

    child<QLineEdit>(w, "mesew")->setText("3");
    click(w, "Command1");
    // A successful print closes the window.
    EXPECT_FALSE(forms::isLoaded<prt01a>());
    const QStringList texts = platform::PrintJob::lastFinished().texts();
    ASSERT_GE(texts.size(), 9);
    // The second printed line starts with Cliente: followed by the store code 123 from the store
    // record.
    EXPECT_EQ(texts[1].left(12), "Cliente:123 ");
    // description order, whatever the storing order
    EXPECT_TRUE(texts[7].contains("ACQUA"));
    EXPECT_TRUE(texts[8].contains("ZUCCHERO"));
    // 3 + 1 gives 4,00 taxable, and 22% of that gives 0,88 tax.
    EXPECT_TRUE(texts.last().startsWith("   Totale Imponibile = 4,00   Totale Iva = 0,88"));
}

class GenericEditorTest : public AcquisitionWindowTest {
protected:
    ord08a* open() {
        // The single stored row uses 8000000000002, the second EAN of article 1.
        row({.ns = 1,
             .ean = "8000000000002",
             .descrizione = "ACQUA",
             .prezzo = 0.5,
             .totrig = 0.5});
        // The selection year and month are set before showing, because this editor has no year or
        // code boxes, as the first test checks.
        ctx().w_anno_sel = 2024;
        ctx().w_mese_sel = 3;
        ord08a* e = forms::show<ord08a>();
        grid = child<QTableView>(e, "DBGrid1");
        return e;
    }
    // Types into cells of `row`, then leaves it for the empty row.
    void type(ord08a* e, int row, const QList<std::pair<int, QString>>& cells) {
        // The row is made current first, and the last, empty row is made current at the end.
        // Leaving the row this way is what makes the model complete it and then store or refuse
        // it.
        grid->setCurrentIndex(e->model()->index(row, ColQuantita));
        for (const auto& [column, text] : cells)
            ASSERT_TRUE(e->model()->setData(e->model()->index(row, column), text)) << column;
        grid->setCurrentIndex(e->model()->index(e->model()->rowCount() - 1, ColQuantita));
    }
    QTableView* grid = nullptr;
};

TEST_F(GenericEditorTest, RowsFromTheMainDatabase) {
    ord08a* e = open();
    EXPECT_EQ(e->windowTitle(), "Gestione Inventario - Generico");
    EXPECT_EQ(e->model()->headerData(ColQuantita, Qt::Horizontal).toString(), "Colli");
    EXPECT_EQ(e->findChild<QLineEdit*>("codw"), nullptr);
    EXPECT_EQ(e->findChild<QLineEdit*>("annow"), nullptr);

    struct Case {
        const char* name;
        QString ean;
        QString quantity;
        const char* message;  // nothing: stored
    };
    const Case refused[] = {
        {"EAN typed without zeros", "8000000001", "1", "Attenzione !!    Articolo non trovato !!"},
        {"article missing", "8000000000099", "1", "Attenzione !!    Articolo non trovato !!"},
        {"article without description", "8000000000003", "1",
         "Attenzione !!!   Inserire la Descrizione  nell' Articolo."},
        {"empty quantity", "8000000000001", "", "Attenzione !!!    Inserire la Quantità."},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // storedCount is the index of the empty row that follows the stored ones.
        const int newRow = e->model()->storedCount();
        QList<std::pair<int, QString>> cells{{ColEan, c.ean}};
        // With no quantity, a description is typed instead so the row still has a change when it
        // is left.
        if (!c.quantity.isEmpty())
            cells << std::pair<int, QString>{ColQuantita, c.quantity};
        else
            cells << std::pair<int, QString>{ColDescrizione, "X"};
        type(e, newRow, cells);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.last(), c.message);
        EXPECT_EQ(boxes.shown().last().icon,
                  QString(c.name) == "empty quantity" ? msg::Icon::Critical : msg::Icon::None);
        // Cancelling drops the refused row, so the next case starts on a fresh empty row.
        e->model()->cancelRow(newRow);
    }
    EXPECT_EQ(rows(), 1);

    // a secondary EAN typed stays as typed; pack 1 and the article's price
    boxes.clear();
    // Row 1 is the empty row after the one stored row. It is stored as ns 2 with total 3 × 0.5 =
    // 1.5.
    type(e, 1, {{ColEan, "8000000000002"}, {ColQuantita, "3"}});
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.last().toStdString();
    auto typed = inv->first("SELECT * FROM inventario WHERE ns = 2");
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->value("ean").toString(), "8000000000002");
    EXPECT_DOUBLE_EQ(typed->value("totrig").toDouble(), 1.5);
    EXPECT_EQ(typed->value("descrizione").toString(), QString("ACQUA").leftJustified(30));

    // changing only the quantity of a row with a secondary EAN stores the main EAN
    type(e, 0, {{ColQuantita, "2"}});
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.last().toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM inventario WHERE ean = '8000000000001'"), 1);

    // the generic report: txttot gets the amount, the window stays
    platform::PrintJob::resetPrinter();
    click(e, "Command4");
    // 2,5 is the month total: 2 × 0.5 from the changed row plus 1.5 from the new one.
    EXPECT_EQ(child<QLineEdit>(e, "txttot")->text(), "2,5");
    // No store record file exists in this test, so Cliente: is followed by blanks.
    EXPECT_EQ(platform::PrintJob::lastFinished().texts()[1].left(12), "Cliente:    ");
    expectOpenOrderUntouched();

    // "Elimina" removes the whole month and closes
    boxes.answer(msg::Answer::Yes);
    click(e, "Command6");
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(forms::isLoaded<ord08a>());
    // Deleting and closing also resets w_anno_sel to 0.
    EXPECT_EQ(ctx().w_anno_sel, 0);
}

}  // namespace
