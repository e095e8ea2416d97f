// The main window's commands: terminal dispatch, price-list download choice, wiring and exit.
#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QMenu>

#include "app/allwindows.h"
#include "common/ui/forms.h"
#include "shell/dispatch.h"
#include "shell/shell_fixture.h"
#include "shell/ui/main.h"

using shell_test::opened;
using shell_test::registerFake;
using shell_test::ShellTest;

namespace {
// A window of another part of the program, as far as the main window is concerned.
class OtherWindow : public Form {
public:
    explicit OtherWindow(QWidget* parent) : Form(parent) {}
};

// showMain registers every window of the program before showing the main window, so the enabled
// state of the commands follows those registrations.
class MainWindowTest : public ShellTest {
protected:
    Main* showMain() {
        app::registerAllWindows();
        Main* m = forms::show<Main>();
        EXPECT_TRUE(m && m->loadOk());
        return m;
    }
};
}  // namespace

TEST_F(MainWindowTest, TerminalDispatchLooksForTheDataFileOfTheStoresTerminal) {
    // Each case gives the store's terminal and reference text, a file placed under the root, and
    // the window and existence flag expected back.
    struct Case {
        const char* name;
        const char* terminal;
        const char* riferi;
        const char* fileOnDisk;  // native path under the root, or nullptr
        const char* window;
        bool exists;
    } cases[] = {
        {"eco486 eacq variant", "ECO486", "EACQ", "meteor/eacq.dat", "trxmetex", true},
        {"eco486 family text first", "ECO486", "METEOR-EACQ", "meteor/eacq.dat", "trxmete2", false},
        {"eco486 dati1", "ECO486", "METEOR", "meteor/dati1.dat", "trxmete2", true},
        {"pdt3100 missing", "PDT3100", "", nullptr, "trxpdt3100", false},
        {"pdt3100 other case on disk", "PDT3100", "", "pdt3100/DATI.TXT", "trxpdt3100", true},
        {"datalogic wce", "DLWCE", "", "term/movim.txt", "trxwce", true},
        {"cipherlab", "C8000", "", "cipherlab/dati.txt", "trxc8000", true},
        {"datalogic 764 padded", "DL764     ", "", "term001.dat", "trxdl764", true},
        {"quelba", "QUELBA", "", "ordini/ordine.txt", "quelba", true},
        {"quelba missing", "QUELBA", "", "ordini/other.txt", "quelba", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The root is wiped and recreated for each case, so only the file of the current case is
        // on disk.
        QDir(root()).removeRecursively();
        QDir().mkpath(root());
        ctx().drive = "c:";
        ctx().w_terminale = c.terminal;
        ctx().w_riferi = c.riferi;
        if (c.fileOnDisk) writeFile(root() + "/" + c.fileOnDisk, "1");
        // The cases show that the lookup ignores the case of the file name (DATI.TXT for PDT3100)
        // and trailing blanks of the terminal (DL764), and that reference METEOR-EACQ is
        // dispatched like METEOR, to trxmete2, so eacq.dat on disk does not count.
        const auto t = shell::terminalDispatch(ctx());
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->window, c.window);
        EXPECT_EQ(t->fileExists, c.exists);
    }
}

TEST_F(MainWindowTest, TerminalDispatchSetsTheMeteorPathOnlyForMeteorStores) {
    ctx().drive = "c:";
    ctx().w_terminale = "ECO486";
    ctx().w_riferi = "EACQ";
    shell::terminalDispatch(ctx());
    EXPECT_EQ(ctx().path_meteor, "c:\\meteor\\eacq.dat");
    // Dispatching PDT3100 afterwards leaves path_meteor as the ECO486 dispatch set it.
    ctx().w_terminale = "PDT3100";
    shell::terminalDispatch(ctx());
    EXPECT_EQ(ctx().path_meteor, "c:\\meteor\\eacq.dat");
}

TEST_F(MainWindowTest, UnknownOrNoTerminalDispatchesNothing) {
    // Names close to known ones, shorter or with a prefix, do not match.
    for (const char* t : {"", "TELXON", "ECO48", "XPDT3100"}) {
        ctx().w_terminale = t;
        EXPECT_FALSE(shell::terminalDispatch(ctx()).has_value()) << t;
    }
}

TEST_F(MainWindowTest, AcquisitionShowsTheWindowOnlyWhenTheDataFileExists) {
    Main* m = showMain();
    // PDT3100 with no data file: the window stays closed and a critical box says the file is
    // missing.
    registerFake("trxpdt3100");
    ctx().w_terminale = "PDT3100";
    m->button("Command2")->click();
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_EQ(boxes.last(), "File Dati Terminalino non esiste ...");
    EXPECT_EQ(boxes.shown().last().icon, msg::Icon::Critical);

    boxes.clear();
    // The file written in lower case under PDT3100 is found, and the window opens with no box.
    writeFile(root() + "/PDT3100/dati.txt", "1");
    m->button("Command2")->click();
    EXPECT_EQ(opened(), QStringList{"trxpdt3100"});
    EXPECT_TRUE(boxes.shown().isEmpty());

    opened().clear();
    // With no terminal at all, the button opens nothing and shows no box.
    ctx().w_terminale = "";
    m->button("Command2")->click();
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(MainWindowTest, PriceListDownloadChosenByThePriceListSource) {
    EXPECT_EQ(shell::priceListDownloadWindow(0), "TrxLis2");
    EXPECT_EQ(shell::priceListDownloadWindow(1), "TrxLis");
    EXPECT_EQ(shell::priceListDownloadWindow(2), "TrxLis");

    Main* m = showMain();
    registerFake("TrxLis2");
    registerFake("TrxLis");
    // The button follows the source, TrxLis2 for 0 and TrxLis otherwise, while the menu entry
    // opens TrxLis for every source: six openings in all.
    for (qint16 cedi : {0, 1, 2}) {
        ctx().w_cedi = cedi;
        m->button("Command7")->click();
        m->action("mnupcsart")->trigger();
    }
    EXPECT_EQ(opened(), QStringList({"TrxLis2", "TrxLis", "TrxLis", "TrxLis", "TrxLis", "TrxLis"}));
}

TEST_F(MainWindowTest, PriceListButtonNeedsOnlyTheWindowOfTheStoresSource) {
    EXPECT_TRUE(Main::isRegistered("TrxLis2"));
    for (int cedi : {0, 1}) {
        SCOPED_TRACE(cedi);
        forms::unloadAll();
        testing_go::settle();
        // Only the store row added next remains, so Command7's state depends on that row's cedi as
        // read when the main window loads.
        ASSERT_TRUE(mainDb().exec("DELETE FROM clienti"));
        addStore({{"cedi", cedi}});
        Main* m = showMain();
        EXPECT_EQ(m->button("Command7")->isEnabled(),
                  Main::isRegistered(shell::priceListDownloadWindow(qint16(cedi))));
    }
}

TEST_F(MainWindowTest, CommandsAreEnabledWhenTheirWindowIsRegistered) {
    Main* m = showMain();
    QAction* manual = m->action("sca_tuvo");
    EXPECT_EQ(manual->isEnabled(), Main::isRegistered("trxManuale"));
    // Registering after the window is shown enables the action at once, without reloading the main
    // window.
    registerFake("trxManuale");
    EXPECT_TRUE(manual->isEnabled());
    manual->trigger();
    EXPECT_EQ(opened(), QStringList{"trxManuale"});

    // no operation: never enabled
    EXPECT_FALSE(m->button("Command6")->isEnabled());
    // the price-list print, when its window is built
    EXPECT_EQ(m->action("mnustlis")->isEnabled(), Main::isRegistered("prt02"));
    // the inventory menu stays disabled whatever is registered
    EXPECT_FALSE(m->findChild<QMenu*>("mnuinv")->menuAction()->isEnabled());
    // built here
    EXPECT_TRUE(m->action("mnubak")->isEnabled());
    EXPECT_TRUE(m->action("datiazi")->isEnabled());
    EXPECT_TRUE(m->action("mnuext")->isEnabled());
    EXPECT_TRUE(m->button("Command2")->isEnabled());
}

TEST_F(MainWindowTest, OrderListShownOnceAndTransferFlagCleared) {
    Main* m = showMain();
    // Ord03 is registered as OtherWindow so the test can fetch the instance that Command3 shows.
    forms::registerForm<OtherWindow>("Ord03");
    ctx().w_da_trx = 1;
    m->button("Command3")->click();
    OtherWindow* first = forms::instance<OtherWindow>();
    ASSERT_TRUE(first);
    EXPECT_EQ(ctx().w_da_trx, 0);
    ctx().w_da_trx = 1;
    m->action("mnugestord")->trigger();
    // The menu entry reuses the window the button opened, and both clear the transfer flag.
    EXPECT_EQ(forms::instance<OtherWindow>(), first);
    EXPECT_EQ(ctx().w_da_trx, 0);
}

TEST_F(MainWindowTest, ReceptionDeletesOldAcquisitionFilesFirst) {
    Main* m = showMain();
    registerFake("Ord06");
    writeFile(root() + "/meteor/eacq.dat", "1");
    // The reception button deletes both acquisition files, whatever the case of folder and name,
    // but keeps dati1.dat.
    writeFile(root() + "/Meteor/EACQ2.TXT", "1");
    writeFile(root() + "/meteor/dati1.dat", "1");
    m->button("Command1")->click();
    EXPECT_FALSE(QFile::exists(root() + "/meteor/eacq.dat"));
    EXPECT_FALSE(QFile::exists(root() + "/meteor/EACQ2.TXT"));
    EXPECT_TRUE(QFile::exists(root() + "/meteor/dati1.dat"));
    m->action("mnurot")
        ->trigger();  // the menu entry deletes nothing, and finds nothing to delete anyway
    EXPECT_EQ(opened(), QStringList({"Ord06", "Ord06"}));
}

TEST_F(MainWindowTest, TerminalArticleFileCommandsDeleteTheOldFile) {
    Main* m = showMain();
    registerFake("Ord06a");
    registerFake("Ord06b");
    writeFile(root() + "/Telxon/dati/articoli.dat", "old");
    writeFile(root() + "/meteor/articoli.dat", "old");
    // mnudb deletes the Telxon article file and sets the title before Ord06a opens; creamet
    // deletes the Meteor one before Ord06b opens.
    m->action("mnudb")->trigger();
    EXPECT_FALSE(QFile::exists(root() + "/Telxon/dati/articoli.dat"));
    EXPECT_EQ(ctx().w_titolo, "Configurazione del terminalino per la Gestione Ordini..");
    m->action("creamet")->trigger();
    EXPECT_FALSE(QFile::exists(root() + "/meteor/articoli.dat"));
    m->action("creamet")->trigger();  // nothing to delete: no message, the window still opens
    EXPECT_EQ(opened(), QStringList({"Ord06a", "Ord06b", "Ord06b"}));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(MainWindowTest, ExitUnloadsTheMainWindowAndFourOthersOnly) {
    Main* m = showMain();
    for (const char* w : {"TrxArt", "Trxtelex", "trxord", "Ord01"}) registerFake(w);
    forms::registerForm<OtherWindow>("art06");
    // mnuins loads the OtherWindow registered as art06, which the exit must leave loaded while it
    // unloads Main and the four faked windows in that order.
    m->action("mnuins")->trigger();
    m->action("mnuext")->trigger();
    testing_go::settle();
    EXPECT_FALSE(forms::isLoaded<Main>());
    EXPECT_TRUE(forms::isLoaded<OtherWindow>());
    EXPECT_EQ(opened(),
              QStringList({"unload TrxArt", "unload Trxtelex", "unload trxord", "unload Ord01"}));
}

TEST_F(MainWindowTest, SoftwareUpdateShowsItsWindowThenLeaves) {
    Main* m = showMain();
    registerFake("agg_software");
    m->button("Command5")->click();
    // settle lets the deferred unload of the main window run before it is checked.
    testing_go::settle();
    EXPECT_EQ(opened().value(0), "agg_software");
    EXPECT_FALSE(forms::isLoaded<Main>());
}
