// A store that starts on a fresh root: it chooses its price list in the store record, loads it
// from the server and exports an order through the template the installation put in place.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "app/allwindows.h"
#include "downloads/articleload.h"
#include "downloads/pricelist_fixture.h"
#include "downloads/ui/download_window_test.h"
#include "downloads/ui/trxlis2.h"
#include "orders/orderworkbook.h"
#include "orders/ui/ord02.h"
#include "shell/ui/cli01.h"
#include "shell/ui/startup.h"
#include "support/xlsx.h"

using namespace testing_go;
using platform::Key;
using platform::Settings;

namespace {

class NewStoreTest : public DownloadWindowTest<TrxLis2> {
protected:
    void SetUp() override {
        RootTest::SetUp();
        // The listini folder holds the fixture list as agelisquar.txt and two promotion files
        // beside it.
        QDir().mkpath(served.path() + "/listini");
        writeFile(served.path() + "/listini/agelisquar.txt", fixtureList());
        writeFile(served.path() + "/listini/abiproquar.txt", "PROMOZIONI ABI\r\n");
        writeFile(served.path() + "/listini/promoquar.txt", "PROMOZIONI\r\n");
        startServer();
        Settings::setValue(Key::PriceListFolder, "listini");
        Settings::setValue(Key::WorkbookViewer, "");
        // the price-list server, as the sibling program holds it
        auto sibling = platform::Database::open(db::nativeFile("c:\\plano\\dati.mdb"),
                                                platform::Database::Mode::CreateIfMissing);
        ASSERT_TRUE(sibling && schema::create(*sibling, schema::siblingTables()));
        ASSERT_TRUE(
            sibling->exec("INSERT INTO offtabrete (descrizione, host, user, pass) "
                          "VALUES ('listini', '127.0.0.1', 'negozio', 'segreta')"));
        app::registerAllWindows();
    }
    template <class T>
    static T* child(QWidget* w, const char* name) {
        // A missing widget is reported by name through EXPECT_NE, and nullptr is returned.
        T* c = w ? w->findChild<T*>(name) : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void type(QWidget* w, const char* name, const QString& text) {
        auto* box = child<QLineEdit>(w, name);
        box->setFocus();
        QTest::keyClicks(box, text);
    }
};

}  // namespace

TEST_F(NewStoreTest, ChoosesItsListLoadsItAndExportsAnOrder) {
    // shell::start returning 0 is taken as a successful start with the main window up.
    ASSERT_EQ(shell::start(), 0);
    forms::instance<Main>()->action("datiazi")->trigger();
    cli01* w = forms::instance<cli01>();
    ASSERT_TRUE(w);
    auto* combo = child<QComboBox>(w, "DBCombo3");
    QStringList lists;
    // Each item carries the list code as its data and the description as its text.
    for (int i = 0; i < combo->count(); ++i)
        lists << combo->itemData(i).toString() + " " + combo->itemText(i);
    EXPECT_EQ(lists, QStringList({"01 Listino normale", "33 Listino agente"}));

    // the clerk names the store, gives its code, picks the agent's list with the keys and saves
    type(w, "desclw", "Negozio Nuovo");
    type(w, "codclw", "42");
    QTest::mouseClick(child<QRadioButton>(w, "Option2"), Qt::LeftButton);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), "Listino agente");
    // The context follows the combo before the record is saved: the Down keys alone set w_listino
    // to 33.
    EXPECT_EQ(ctx().w_listino.str(), "33");
    QTest::mouseClick(child<QPushButton>(w, "Command4"), Qt::LeftButton);
    settle();
    ASSERT_TRUE(forms::isLoaded<Main>());
    // After Command4 saves and events settle, the context holds the chosen list 33 and the store
    // code 42 typed into codclw.
    EXPECT_EQ(ctx().w_listino.str(), "33");
    EXPECT_EQ(ctx().w_codfat, 42);

    // "Agg.Listino Via Internet" loads the agent's list and dates its row
    forms::instance<Main>()->button("Command7")->click();
    TrxLis2* download = forms::instance<TrxLis2>();
    ASSERT_TRUE(download && download->isVisible());
    QTest::mouseClick(child<QPushButton>(download, "Cmd_ric"), Qt::LeftButton);
    EXPECT_EQ(label3(download), downloads::status::done);
    auto db = db::main();
    ASSERT_TRUE(db);
    // Only list 33, the one the store chose, gets note and datafine. List 01 keeps ~ in both.
    EXPECT_EQ(rows(*db, "SELECT codlis, dsclistino, note, datafine FROM listini ORDER BY codlis"),
              QStringList({"01|Listino normale|~|~", "33|Listino agente|01/03/2024|31/03/2024"}));
    // The fixture list served as agelisquar.txt loads 12 articles.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM articolo").toInt(), 12);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.last().toStdString();

    // an order of two lines goes out as a workbook made from the template in place
    ASSERT_TRUE(
        db->exec("INSERT INTO testa (anno, numero, dataor, cliente, codsede, codlis, fl3ts) "
                 "VALUES (2026, 1, '2026-03-01', 1, 0, '33', 'I')"));
    // Two lines, bns 1 and 2, give articles 101 and 102, EANs 8000000001001 and 8000000001002, and
    // quantities 2 and 4. These are the values the workbook rows must show.
    for (int bns : {1, 2})
        ASSERT_TRUE(db->exec(
            "INSERT INTO movimenti (bannoc, bnumer, bns, bdator, articoli, eanrig, descrizione, "
            "unitam, imballo, prezzo, iva, quantita, Colli, totrig) VALUES (2026, 1, ?, "
            "'2026-03-01', ?, ?, ?, 'CT', 6, 1.5, 10, ?, ?, 1)",
            {bns, 100 + bns, QString("800000000100%1").arg(bns), QString("ARTICOLO %1").arg(bns),
             bns * 2, bns * 12}));
    ctx().w_anno = 2026;
    ctx().w_numero = 1;
    ord02* editor = ord02::open();
    ASSERT_TRUE(editor);
    // The answer is set before the click, and the confirmation is the only box shown.
    boxes.answer(msg::Answer::No);
    QTest::mouseClick(child<QPushButton>(editor, "Command9"), Qt::LeftButton);
    settle();
    EXPECT_EQ(boxes.texts(), QStringList{"Sei sicuro di voler trasmettere l'ordine ?"});
    // The workbook is found through store code 42, the code saved in the store record above.
    const QJsonObject book = readXlsx(orders::orderWorkbookPath(42), "Foglio1");
    EXPECT_EQ(book["rows"].toArray(),
              (QJsonArray{QJsonArray{101, "8000000001001", "ARTICOLO 1", 1.5, 2},
                          QJsonArray{102, "8000000001002", "ARTICOLO 2", 1.5, 4}}));
}
