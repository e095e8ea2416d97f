// Delivery sites: numbering, the editor's save, the list's deletion and the search.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

#include "common/ui/forms.h"
#include "shell/shell_fixture.h"
#include "shell/sites.h"
#include "shell/ui/sed01.h"
#include "shell/ui/sed02.h"
#include "shell/ui/sed03.h"
#include "support/cells.h"

using shell_test::looksYellow;
using shell_test::ShellTest;

namespace {
class SitesTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        setPaths();
        // Every test works on customer 1, named Negozio, as the editor and list read them from the
        // context.
        ctx().w_codcliente = 1;
        ctx().w_dsccliente = "Negozio";
    }
    // Adds a site of customer 1; codcliente, codsede and dscsede overwrite any keys of the same
    // name in more.
    void addSite(int code, const QString& name, const QVariantMap& more = {}) {
        QVariantMap f = more;
        f.insert("codcliente", 1);
        f.insert("codsede", code);
        f.insert("dscsede", name);
        insert("sedi", f);
    }
    // Site names ordered by code, so the order also shows which codes exist.
    QStringList siteNames() {
        QStringList names;
        for (const QSqlRecord& r : mainDb().all("SELECT dscsede FROM sedi ORDER BY codsede"))
            names << r.value(0).toString();
        return names;
    }
    template <class W>
    QLineEdit* box(W* w, const char* name) {
        // The template keyword is needed because W is a template parameter.
        auto* b = w->template findChild<QLineEdit*>(name);
        EXPECT_TRUE(b) << name;
        return b;
    }
    template <class W>
    void press(W* w, const char* name) {
        auto* b = w->template findChild<QPushButton*>(name);
        ASSERT_TRUE(b) << name;
        b->click();
    }
    // A click on a row of the list, as the user makes it.
    static void clickRow(sed02* list, int row, bool twice = false) {
        auto* grid = list->findChild<QTableView*>("flex1");
        // Clicks the centre of the row's column 1 cell through the viewport, so the grid's own
        // mouse handling runs; twice adds a double click at the same spot.
        const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        if (twice) QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }
    // Column 0 (the code) of each row of a window's grid.
    static QStringList codes(QWidget* w, const char* grid) {
        auto* view = w->findChild<QTableView*>(grid);
        QStringList out;
        // Reads through the view's model, so the order is the one the grid shows.
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << view->model()->index(r, 0).data().toString();
        return out;
    }
};
}  // namespace

TEST_F(SitesTest, NewCodeIsTheHighestPlusOne) {
    // With no sites the code is 1; with codes 1, 2 and 5 it is 6, and customer 2's code 40 is not
    // counted.
    EXPECT_EQ(shell::nextSiteCode(mainDb(), 1), 1);
    addSite(1, "Uno");
    addSite(2, "Due");
    addSite(5, "Cinque");
    insert("sedi", {{"codcliente", 2}, {"codsede", 40}, {"dscsede", "Altro cliente"}});
    EXPECT_EQ(shell::nextSiteCode(mainDb(), 1), 6);
}

TEST_F(SitesTest, NewSiteTakesItsCodeWhenWritten) {
    addSite(1, "Uno");
    ctx().w_codsede = 0;
    sed01* w = forms::show<sed01>();
    // The proposed code is 2, and the customer name is shown padded with 28 blanks.
    EXPECT_EQ(box(w, "codsedw")->text(), "2");
    EXPECT_EQ(box(w, "desclw")->text(), "Negozio" + QString(28, ' '));
    EXPECT_EQ(box(w, "codcliw")->text(), "1");
    // another user adds site 2 meanwhile
    addSite(2, "Due");
    // Site 2 exists by now, so the save takes the next free code, 3, computed when writing; the 77
    // typed into the code box is ignored.
    testing_go::typeInBox(box(w, "desedew"), "Tre");
    testing_go::typeInBox(box(w, "codsedw"), "77");  // what is typed here is not used
    press(w, "Command4");
    testing_go::settle();
    EXPECT_EQ(siteNames(), QStringList({"Uno", "Due", "Tre"}));
    EXPECT_EQ(mainDb().scalar("SELECT codsede FROM sedi WHERE dscsede = 'Tre'").toInt(), 3);
    // codfat defaults to 0; after saving, the editor closes and the list is loaded.
    EXPECT_EQ(mainDb().scalar("SELECT codfat FROM sedi WHERE dscsede = 'Tre'").toString(), "0");
    EXPECT_EQ(ctx().w_codsede, 3);
    EXPECT_FALSE(forms::isLoaded<sed01>());
    EXPECT_TRUE(forms::isLoaded<sed02>());
}

TEST_F(SitesTest, EditorShowsAndEditsAnExistingSite) {
    addSite(2, "Deposito",
            {{"indirizzo", "Via Po 3"},
             {"citta", "Torino"},
             {"codfat", "123"},
             {"note", "riga1\nriga2"}});
    ctx().w_codsede = 2;
    sed01* w = forms::show<sed01>();
    EXPECT_EQ(box(w, "desedew")->text(), "Deposito");
    EXPECT_EQ(box(w, "indirw")->text(), "Via Po 3");
    EXPECT_EQ(box(w, "cittaw")->text(), "Torino");
    EXPECT_EQ(box(w, "codclicliw")->text(), "123");
    EXPECT_EQ(w->findChild<QPlainTextEdit*>("notew")->toPlainText(), "riga1\nriga2");
    // the list changes the current site meanwhile: the editor still writes its own
    ctx().w_codsede = 9;
    testing_go::typeInBox(box(w, "indirw"), "Via Dora 8");
    press(w, "Command4");
    testing_go::settle();
    const auto row = mainDb().first("SELECT * FROM sedi WHERE codsede = 2");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("indirizzo").toString(), "Via Dora 8");
    // The save also sets codpagamento to 1 and updates the row in place, so there is still one
    // row.
    EXPECT_EQ(row->value("codpagamento").toInt(), 1);
    EXPECT_EQ(mainDb().scalar("SELECT count(*) FROM sedi").toInt(), 1);
}

TEST_F(SitesTest, NullFieldsShowEmptyAndSaveAsEmptyTexts) {
    insert("sedi", {{"codcliente", 1}, {"codsede", 1}});
    ctx().w_codsede = 1;
    sed01* w = forms::show<sed01>();
    // A row with only the keys shows an empty name; after creo the null address is written as an
    // empty text, not as null.
    EXPECT_TRUE(box(w, "desedew")->text().isEmpty());
    testing_go::typeInBox(box(w, "desedew"), "Nome");
    EXPECT_TRUE(w->creo());
    const auto row = mainDb().first("SELECT * FROM sedi WHERE codsede = 1");
    EXPECT_FALSE(row->isNull("indirizzo"));
    EXPECT_EQ(row->value("indirizzo").toString(), "");
}

TEST_F(SitesTest, RefusedSaveKeepsTheEditorOpenWithTheTyping) {
    ctx().w_codsede = 0;
    sed01* w = forms::show<sed01>();
    testing_go::typeInBox(box(w, "indirw"), "Via Roma 1");
    // Without a name the save is refused and the typing kept; with a name but an empty customer it
    // is refused again, and nothing is written.
    press(w, "Command4");
    testing_go::settle();
    EXPECT_EQ(boxes.last(), "Il campo Sede deve essere inserito !!!");
    EXPECT_TRUE(forms::isLoaded<sed01>());
    EXPECT_EQ(box(w, "indirw")->text(), "Via Roma 1");

    testing_go::typeInBox(box(w, "desedew"), "Sede");
    testing_go::typeInBox(box(w, "desclw"), "");
    press(w, "Command4");
    EXPECT_EQ(boxes.last(), "Il campo Cliente deve essere inserito !!!");
    EXPECT_TRUE(forms::isLoaded<sed01>());
    EXPECT_EQ(mainDb().scalar("SELECT count(*) FROM sedi").toInt(), 0);
}

TEST_F(SitesTest, EnterOnSaveThenClickWritesOneRow) {
    ctx().w_codsede = 0;
    sed01* w = forms::show<sed01>();
    testing_go::typeInBox(box(w, "desedew"), "Prima");
    auto* save = w->findChild<QPushButton*>("Command4");
    save->setFocus();
    // Return on the save button does not save: the editor stays and no Prima row appears; the
    // click afterwards writes the single row.
    QTest::keyClick(save, Qt::Key_Return);
    EXPECT_TRUE(forms::isLoaded<sed01>());
    testing_go::typeInBox(box(w, "desedew"), "Seconda");
    save->click();
    testing_go::settle();
    EXPECT_EQ(siteNames(), QStringList{"Seconda"});
}

TEST_F(SitesTest, EnterMovesAlongTheBoxes) {
    ctx().w_codsede = 0;
    sed01* w = forms::show<sed01>();
    // The window is made active so focus changes, and Return's move to the next box, take effect.
    QApplication::setActiveWindow(w);
    auto* name = box(w, "desedew");
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(box(w, "indirw")->hasFocus());
}

TEST_F(SitesTest, NoMoreCodesAfterTheHighest) {
    // 32767 is the highest code, so no new one can be given: the message names that limit and
    // nothing is written.
    addSite(32767, "Ultima");
    ctx().w_codsede = 0;
    sed01* w = forms::show<sed01>();
    testing_go::typeInBox(box(w, "desedew"), "Nuova");
    press(w, "Command4");
    EXPECT_TRUE(boxes.last().contains("32767"));
    EXPECT_TRUE(forms::isLoaded<sed01>());
    EXPECT_EQ(mainDb().scalar("SELECT count(*) FROM sedi").toInt(), 1);
}

TEST_F(SitesTest, ListShowsTheSitesByNameAndChoosesOnClick) {
    addSite(1, "Zeta");
    addSite(2, "alfa");
    addSite(3, "Beta");
    sed02* w = forms::show<sed02>();
    // Ordered by name regardless of case: alfa (2), Beta (3), Zeta (1); row 1 is Beta, so its
    // click sets code 3.
    EXPECT_EQ(codes(w, "flex1"), QStringList({"2", "3", "1"}));
    auto* grid = w->findChild<QTableView*>("flex1");
    emit grid->clicked(grid->model()->index(1, 1));
    EXPECT_EQ(ctx().w_codsede, 3);

    press(w, "Command3");
    testing_go::settle();
    // Command3 opens the editor for a new site, which proposes 4 after codes 1 to 3 and sets it in
    // the context; the list is closed.
    EXPECT_EQ(ctx().w_codsede, 4);  // the new code proposed by the editor
    EXPECT_TRUE(forms::isLoaded<sed01>());
    EXPECT_FALSE(forms::isLoaded<sed02>());
}

TEST_F(SitesTest, ViewNeedsAChosenSite) {
    addSite(1, "Uno");
    ctx().w_codsede = 0;
    sed02* w = forms::show<sed02>();
    // With code 0 the view button warns and opens no editor.
    press(w, "Command1");
    EXPECT_EQ(boxes.last(), "ATTENZIONE ! ! ! . Selezionare prima una Sede !!!");
    EXPECT_FALSE(forms::isLoaded<sed01>());
}

TEST_F(SitesTest, DeletionOfAnUnusedSiteAndRefusalForAUsedOne) {
    addSite(1, "Usata");
    addSite(2, "Libera");
    insert("testa", {{"anno", 2024}, {"numero", 1}, {"cliente", 1}, {"codsede", 1}});
    ctx().w_codsede = 0;
    sed02* w = forms::show<sed02>();

    // listed by name: Libera (2), Usata (1)
    clickRow(w, 1);
    // Usata is referenced by the testa row, so even with Yes the deletion is refused and both
    // sites stay.
    boxes.answer(msg::Answer::Yes);
    press(w, "Command6");
    EXPECT_EQ(boxes.last(),
              "Questa Sede non può essere eliminata perchè ha dei movimenti in scadenze ...");
    EXPECT_EQ(siteNames(), QStringList({"Usata", "Libera"}));

    clickRow(w, 0);
    // Row 0 is Libera; answering No keeps it.
    boxes.answer(msg::Answer::No);
    press(w, "Command6");
    EXPECT_EQ(siteNames(), QStringList({"Usata", "Libera"}));

    boxes.clear();
    boxes.answer(msg::Answer::Yes);
    press(w, "Command6");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().text, "Sei sicuro di voler cancellare questa Sede ...");
    // The confirmation defaults to its first button; after the deletion the list is reloaded, but
    // the context keeps code 2 of the deleted site.
    EXPECT_EQ(boxes.shown().first().defaultButton, 1);
    EXPECT_EQ(siteNames(), QStringList{"Usata"});
    EXPECT_EQ(codes(w, "flex1"), QStringList{"1"});
    EXPECT_EQ(ctx().w_codsede, 2);

    // no row chosen any more: asked all the same, then nothing matches
    boxes.clear();
    boxes.answer(msg::Answer::Yes);
    press(w, "Command6");
    EXPECT_EQ(boxes.texts(),
              QStringList({"Sei sicuro di voler cancellare questa Sede ...",
                           "Questa Sede non può essere eliminata perchè ha dei movimenti in "
                           "scadenze ..."}));
    EXPECT_EQ(siteNames(), QStringList{"Usata"});
}

// Double-click site 1, click site 2 in the list left open beneath, save the editor: "Elimina" then
// deletes site 2, the one the list shows chosen, not the one the editor saved.
TEST_F(SitesTest, EliminaDeletesTheSiteTheListShowsChosen) {
    addSite(1, "Uno");
    addSite(2, "Due");
    ctx().w_codsede = 0;
    sed02* list = forms::show<sed02>();
    ASSERT_EQ(codes(list, "flex1"), QStringList({"2", "1"}));
    // The double click on row 1 (Uno) opens the editor on site 1; the single click on row 0 then
    // chooses site 2 in the list.
    clickRow(list, 1, true);
    sed01* editor = forms::instance<sed01>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(box(editor, "desedew")->text(), "Uno");
    clickRow(list, 0);
    testing_go::typeInBox(box(editor, "indirw"), "Via Roma 1");
    press(editor, "Command4");
    testing_go::settle();
    ASSERT_EQ(forms::instance<sed02>(), list) << "the same list, brought forward";
    EXPECT_EQ(mainDb().scalar("SELECT indirizzo FROM sedi WHERE codsede = 1").toString(),
              "Via Roma 1");

    boxes.answer(msg::Answer::Yes);
    press(list, "Command6");
    EXPECT_EQ(siteNames(), QStringList{"Uno"});
}

TEST_F(SitesTest, EditorOnADeletedSiteOffersANewOne) {
    addSite(1, "Uno");
    addSite(2, "Due");
    ctx().w_codsede = 2;
    sed02* list = forms::show<sed02>();
    boxes.answer(msg::Answer::Yes);
    press(list, "Command6");
    // The deletion leaves code 2 in the context.
    ASSERT_EQ(ctx().w_codsede, 2);
    press(list, "Command1");
    testing_go::settle();
    sed01* w = forms::instance<sed01>();
    ASSERT_TRUE(w);
    EXPECT_TRUE(box(w, "desedew")->text().isEmpty());
    EXPECT_EQ(box(w, "codsedw")->text(), "2");
    // With site 2 gone the editor shows an empty name, proposes 2 again as the next code, and
    // holds siteCode 0, as for a new site.
    EXPECT_EQ(w->siteCode(), 0);
}

TEST_F(SitesTest, SearchByNameByPartAndByCode) {
    addSite(1, "Centro");
    addSite(12, "Bivio \"Nord\"");
    addSite(30, "Arena");
    addSite(5, "100%_Sud");
    sed03* w = forms::show<sed03>();
    EXPECT_EQ(ctx().w_codsede, 0);
    // By name, digits before letters: 100%_Sud (5), Arena (30), Bivio (12), Centro (1).
    EXPECT_EQ(codes(w, "flex2"), QStringList({"5", "30", "12", "1"}));

    testing_go::typeInBox(box(w, "ricdesw"), "b");
    // Typing in the name box keeps the names from the typed text on: b keeps Bivio and Centro.
    EXPECT_EQ(codes(w, "flex2"), QStringList({"12", "1"}));
    testing_go::typeInBox(box(w, "ricdesw"), "\"N");
    w->cercaParteNome();
    // cercaParteNome matches the text anywhere in the name, with quotes, % and _ taken literally,
    // so %_ finds only 100%_Sud.
    EXPECT_EQ(codes(w, "flex2"), QStringList{"12"});
    testing_go::typeInBox(box(w, "ricdesw"), "%_");
    w->cercaParteNome();
    EXPECT_EQ(codes(w, "flex2"), QStringList{"5"});

    QTest::keyClicks(box(w, "ricsedw"), "1");
    // The code box chooses as it is typed: 1, then 12, listing codes from 12 up.
    EXPECT_EQ(ctx().w_codsede, 1);
    QTest::keyClicks(box(w, "ricsedw"), "2");
    EXPECT_EQ(ctx().w_codsede, 12);
    EXPECT_EQ(codes(w, "flex2"), QStringList({"12", "30"}));
    testing_go::typeInBox(box(w, "ricsedw"), "abc");
    // Text that is not a number chooses 0 and lists all four sites; 99999 is capped at 32767.
    EXPECT_EQ(ctx().w_codsede, 0);
    EXPECT_EQ(codes(w, "flex2").size(), 4);
    testing_go::typeInBox(box(w, "ricsedw"), "99999");
    EXPECT_EQ(ctx().w_codsede, 32767);

    testing_go::typeInBox(box(w, "ricsedw"), "12");
    auto* grid = w->findChild<QTableView*>("flex2");
    // Row 1 of the list for 12 is site 30; Return on the grid chooses it and closes the search.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    ctx().w_dsccliente = "";
    QTest::keyClick(grid, Qt::Key_Return);
    testing_go::settle();
    EXPECT_EQ(ctx().w_codsede, 30);
    EXPECT_FALSE(forms::isLoaded<sed03>());
}

TEST_F(SitesTest, EditorPaintsTheEnteredBoxYellow) {
    ctx().w_codsede = 0;
    sed01* w = forms::show<sed01>();
    QApplication::setActiveWindow(w);
    auto* name = box(w, "desedew");
    auto* town = box(w, "cittaw");
    auto* customer = box(w, "desclw");
    auto* agent = w->findChild<QComboBox*>("DBCombo1");
    // Focus paints the entered box yellow and paints the box it left back.
    name->setFocus();
    EXPECT_TRUE(looksYellow(name));
    town->setFocus();
    EXPECT_TRUE(looksYellow(town));
    EXPECT_FALSE(looksYellow(name));
    // The customer box is emptied and clicked before the agent combo takes focus; afterwards both
    // stay yellow when the name box is entered again, and the code box is never yellow.
    customer->clear();
    QTest::mouseClick(customer, Qt::LeftButton);
    agent->setFocus();
    EXPECT_TRUE(looksYellow(agent));
    EXPECT_FALSE(looksYellow(town));
    // the reset leaves the customer name and the agent as they are
    name->setFocus();
    EXPECT_TRUE(looksYellow(customer));
    EXPECT_TRUE(looksYellow(agent));
    EXPECT_FALSE(looksYellow(box(w, "codsedw")));
}

TEST_F(SitesTest, SearchKeysMoveTheFocusAndClose) {
    addSite(1, "Uno");
    sed03* w = forms::show<sed03>();
    QApplication::setActiveWindow(w);
    auto* grid = w->findChild<QTableView*>("flex2");
    auto* code = box(w, "codcw");
    code->setFocus();
    EXPECT_TRUE(looksYellow(code));
    // Return moves from the code box to the name box and from there to the grid; Down in the
    // search box also goes to the grid, and Escape on the grid closes the window.
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_TRUE(box(w, "descli2w")->hasFocus());
    QTest::keyClick(box(w, "descli2w"), Qt::Key_Return);
    EXPECT_TRUE(grid->hasFocus());
    box(w, "ricdesw")->setFocus();
    QTest::keyClick(box(w, "ricdesw"), Qt::Key_Down);
    EXPECT_TRUE(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_Escape);
    testing_go::settle();
    EXPECT_FALSE(forms::isLoaded<sed03>());
}
