// The promotion files read by the list window ("Da Griglia " and the fixed-position import) and
// the print of the lines window.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "common/records.h"
#include "common/schema.h"
#include "common/ui/filedialog.h"
#include "common/ui/forms.h"
#include "platform/settings.h"
#include "promotions/import_lines.h"
#include "promotions/promotions_fixture.h"
#include "promotions/ui/art16t.h"
#include "promotions/ui/art19.h"
#include "promotions/ui/flexgrid.h"

using namespace promotions_test;

namespace {

// Fixture for the list window's file imports and the lines window's print; tables() snapshots
// locte and locmo so a refused import can be shown to change nothing.
class PromotionFiles : public PromotionsTest {
protected:
    // The file-dialog answerer is process-wide, so it is cleared before the base teardown to keep
    // one test's path from answering another test's dialog.
    void TearDown() override {
        filedialog::setAnswerer(nullptr);
        PromotionsTest::TearDown();
    }
    art16t* open() { return dynamic_cast<art16t*>(forms::showWindow(QStringLiteral("art16t"))); }
    // "Da Griglia " with `path` chosen in the file dialog.
    void chooseGrid(art16t* w, const QString& path) {
        // The lambda holds its own copy of path, so it lives on after chooseGrid returns; the
        // tests pass an empty QString to play a cancelled dialog.
        filedialog::setAnswerer([path](const QString&, const QString&) { return path; });
        // Clicking the "griglia" radio button starts the grid import; settle() lets it and its
        // message boxes run before the caller checks.
        QTest::mouseClick(w->findChild<QRadioButton*>("griglia"), Qt::LeftButton);
        testing_go::settle();
    }
    // The tables as they stand, to see that nothing changed.
    QString tables() const {
        QStringList out;
        // Rows are read in rowid order and every column is turned to text joined by '|', so a
        // changed value, an added row or a removed row alters the string; ifnull prints a null
        // tipo as empty text.
        for (const char* sql : {"SELECT anno, numero, ifnull(tipo, '') FROM locte ORDER BY rowid",
                                "SELECT bannoc, bnumer, bns, sel FROM locmo ORDER BY rowid"})
            for (const QSqlRecord& r : db->all(sql)) {
                QStringList values;
                for (int i = 0; i < r.count(); ++i) values << r.value(i).toString();
                out << values.join('|');
            }
        return out.join('\n');
    }
    // Three grid lines are written: a default one, one with numero 00013, and one whose przpub
    // holds a letter, which the import must discard as not a number.
    QString writeGridFile() {
        const QString path = root() + "/griglia.txt";
        writeFile(path, records::joinLines({import_lines::grid({}),
                                            import_lines::grid({.numero = "00013"}),
                                            import_lines::grid({.przpub = "00000002X"})}));
        return path;
    }
};

// The steps run in order: an unreadable file gives an error, a No leaves the tables and the two
// listed rows alone, a cancelled dialog asks nothing, and Yes imports two of the three lines and
// lists promotions 12 and 13, choosing 12.
TEST_F(PromotionFiles, DaGrigliaAsksThenImportsAndListsTheGridPromotions) {
    setSel(kDated, 1, 3);
    const QString before = tables();
    art16t* w = open();
    ASSERT_TRUE(w);
    const QString path = writeGridFile();

    // a file that cannot be read, and a No: nothing changes
    chooseGrid(w, root() + "/manca.txt");
    EXPECT_TRUE(boxes.last().startsWith("Impossibile leggere il file"))
        << boxes.last().toStdString();
    boxes.answer(msg::Answer::No);
    chooseGrid(w, path);
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown().last().buttons, msg::Buttons::YesNo);
    EXPECT_EQ(boxes.shown().last().defaultButton, 2);
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(w->flex1()->dataRows(), 2);

    // cancelling the dialog asks nothing
    boxes.clear();
    chooseGrid(w, QString());
    EXPECT_TRUE(boxes.shown().isEmpty());

    boxes.answer(msg::Answer::Yes);
    chooseGrid(w, path);
    EXPECT_EQ(boxes.last(),
              "Righe importate: 2. Righe scartate perché anno, numero o prezzo non sono numeri: "
              "1 (righe del file 3).");
    FlexGrid* g = w->flex1();
    ASSERT_EQ(g->dataRows(), 2);
    EXPECT_EQ(g->horizontalHeaderItem(3)->text(), "DataInz");
    EXPECT_EQ(g->horizontalHeaderItem(8)->text(), "dsccliente");
    EXPECT_EQ(g->cell(1, 2), "12");
    EXPECT_EQ(g->cell(2, 2), "13");
    EXPECT_EQ(g->cell(1, 3), "01/03/2026");
    EXPECT_EQ(g->cell(1, 8), "SOC.COOP.RUPA ");
    EXPECT_EQ(w->chosen(), (promotions::PromotionKey{2026, 12}));
    EXPECT_EQ(ctx().w_promo_nuova, 1);
    // the wholesaler's header stays in the table, outside this list, and without lines
    EXPECT_EQ(count("SELECT count(*) FROM locte"), 3);
    // The selection set by setSel at the start is gone after the import.
    EXPECT_EQ(count("SELECT count(*) FROM locmo WHERE sel IS NOT NULL"), 0);
}

// The fixed-position import refuses to run, leaving the tables unchanged, when the articles
// database setting is empty or names a missing file; each message names the setting key.
TEST_F(PromotionFiles, FixedPositionImportNeedsItsArticlesDatabase) {
    art16t* w = open();
    ASSERT_TRUE(w);
    const QString path = root() + "/offerte.txt";
    writeFile(path, records::joinLines({import_lines::fixed({}), import_lines::fixed({}),
                                        import_lines::fixed({.kind = "X"})}));
    const QString before = tables();
    platform::Settings::setValue(platform::Key::PromotionsArticlesDb, QString());
    EXPECT_FALSE(w->elabora_ravo(path));
    EXPECT_TRUE(boxes.last().contains("promotions/articles_db")) << boxes.last().toStdString();
    platform::Settings::setValue(platform::Key::PromotionsArticlesDb, "omba/manca.db");
    EXPECT_FALSE(w->elabora_ravo(path));
    EXPECT_TRUE(boxes.last().contains("promotions/articles_db")) << boxes.last().toStdString();
    EXPECT_EQ(tables(), before);

    QString err;
    // The articles database is created under root() at the path the setting below gives, with its
    // tables, then closed before the import opens it.
    auto a = platform::Database::open(root() + "/omba/fornitori.db",
                                      platform::Database::Mode::CreateIfMissing, &err);
    ASSERT_TRUE(a && schema::create(*a, schema::promotionArticlesTables(), &err))
        << err.toStdString();
    platform::Database::close(a->file());
    platform::Settings::setValue(platform::Key::PromotionsArticlesDb, "omba/fornitori.db");
    // The clienti row whose codfat is '4711' is what codcliw must show after the import.
    ASSERT_TRUE(db->exec("INSERT INTO clienti (codcliente, codfat) VALUES (1, '4711')"));
    ctx().w_anno = 2025;
    boxes.clear();
    // the offer-type dispatch runs the import while the window has an offer type
    w->tipoOfferta(path);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.last().toStdString();
    EXPECT_FALSE(w->ProgressBar1()->isVisible());
    EXPECT_EQ(w->ProgressBar1()->value(), 13334);
    EXPECT_EQ(w->findChild<QLineEdit*>("codcliw")->text(), "4711");
    FlexGrid* g = w->flex1();
    ASSERT_EQ(g->dataRows(), 1);
    EXPECT_EQ(g->cell(1, 1), "2025");
    EXPECT_EQ(g->cell(1, 9), "P");
    // Of the three fixed lines, two are stored under promotion 1 of 2025 and the list shows a
    // single promotion of type P.
    EXPECT_EQ(count("SELECT count(*) FROM locmo WHERE bannoc = 2025 AND bnumer = 1"), 2);
    EXPECT_EQ(ctx().w_ultimariga, 2);

    // With the offer-type combo emptied, the dispatch only shows a message instead of importing.
    w->findChild<QComboBox*>("DBCombo1")->clear();
    w->tipoOfferta(path);
    EXPECT_EQ(boxes.last(), "ATTENZIONE !!! Occorre selezionare il tipo offerta");
}

// Printing switches from capture to real PDF output in root()/stampe, and both settings are
// restored before any assertion, so a failure below still leaves later tests capturing.
TEST_F(PromotionFiles, StampaPrintsTheListedLinesToAPdf) {
    platform::PrintJob::setCapture(false);
    platform::PrintJob::setPdfFolder(root() + "/stampe");
    // With every przart set to 1000, each printed line shows 1.000,00, so counting that text
    // counts the lines whose article was found.
    ASSERT_TRUE(db->exec("UPDATE articolo SET przart = 1000"));
    ctx().w_anno_promo = kUndated.anno;
    ctx().w_numero = kUndated.numero;
    art19* w = dynamic_cast<art19*>(forms::showWindow(QStringLiteral("art19")));
    ASSERT_TRUE(w);
    QTest::mouseClick(w->findChild<QPushButton*>("Command10"), Qt::LeftButton);
    const platform::PrintDocument& doc = platform::PrintJob::lastFinished();
    platform::PrintJob::setPdfFolder(QString());
    platform::PrintJob::setCapture(true);
    ASSERT_EQ(doc.outcome.kind, platform::PrintOutcome::Kind::PdfFile)
        << doc.outcome.error.toStdString();
    EXPECT_EQ(boxes.last(), "Stampa salvata nel file " + doc.outcome.target);

    QProcess p;
    // pdftotext with -layout writes the page text to standard output ("-"); the test waits up to
    // 30 seconds for it.
    p.start("pdftotext", {"-layout", doc.outcome.target, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("OFFERTA SPECIALE Nr. 8")) << text.toStdString();
    EXPECT_TRUE(text.contains("Societa:MARKET ROSSI")) << text.toStdString();
    // promotion 8's six lines, their articles all in the master
    EXPECT_EQ(text.count("1.000,00"), 6) << text.toStdString();
    EXPECT_TRUE(text.contains("CAFFE"));
}

}  // namespace
