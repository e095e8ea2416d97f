// The start-up: paths, store context, site, logo, pending orders, upgrade and server settings.
#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>

#include "common/ui/forms.h"
#include "platform/paths.h"
#include "shell/shell_fixture.h"
#include "shell/store_context.h"
#include "shell/ui/main.h"
#include "shell/ui/startup.h"

using shell_test::ShellTest;

namespace {
class StartupTest : public ShellTest {
protected:
    shell::StartupView run() {
        shell::StartupView view;
        QString error;
        EXPECT_TRUE(shell::runStartup(&view, &error)) << error.toStdString();
        return view;
    }
};
}  // namespace

// Table of reference texts and the two fixed-width fields each must become. Traced from the cases,
// a dash splits family from variant, and a text without a dash leaves the variant as four blanks.
// A four-character text is padded to six, and in the last case only the first variant segment
// survives, as four characters.
TEST_F(StartupTest, ReferenceSplitsIntoFamilyAndVariant) {
    struct Case {
        const char* name;
        const char* riferi;
        const char* family;
        const char* variant;
    } cases[] = {
        {"meteor with variant", "METEOR-EACQ", "METEOR", "EACQ"},
        {"telxon", "TELXON", "TELXON", "    "},
        {"four characters", "TELX", "TELX  ", "    "},
        {"longer than eleven", "METEOR-RUPA-X", "METEOR", "RUPA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case empties the store table first, so the record the previous case added cannot be
        // the one read.
        mainDb().exec("DELETE FROM clienti");
        addStore({{"riferi", c.riferi}, {"dsccliente", "Negozio"}});
        run();
        // Family and variant land in separate context fields, and str() returns their padded text,
        // so trailing blanks are part of the expected value.
        EXPECT_EQ(ctx().w_riferi.str(), QString(c.family));
        EXPECT_EQ(ctx().w_riferi2.str(), QString(c.variant));
    }
}

// The logo is hidden only for an exact match of one distributor text. A different text, an empty
// text, a null value and a lower-case shorter spelling all keep it visible.
TEST_F(StartupTest, LogoHiddenOnlyForTheOneAgent) {
    struct Case {
        const char* name;
        QVariant distri;
        bool visible;
    } cases[] = {
        {"the agent", "BELTRO SPA", false},
        {"another agent", "ROSSI", true},
        {"empty agent", "", true},
        {"no agent", QVariant(), true},
        {"agent in lower case", "beltro", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mainDb().exec("DELETE FROM clienti");
        addStore({{"distri", c.distri}});
        // run() returns the view by value, so logoVisible is read straight off the start-up
        // result, with no window built.
        EXPECT_EQ(run().logoVisible, c.visible);
    }
}

// Checks how store columns are copied into fixed-width context fields. Worked from the
// expectations, the price list "01X" is cut to two characters and the 44-character description is
// cut to 35. The terminal code is padded to ten, and invoice code 123 becomes the text "123" in
// the view but the four-wide "123 " in the context.
TEST_F(StartupTest, StoreFieldsIntoTheContext) {
    addStore({{"listino", "01X"},
              {"codfat", 123},
              {"dsccliente", "Supermercato del Corso di Via Roma numero 12"},
              {"cedi", 1},
              {"iper", 1},
              {"distri", "ROSSI"},
              {"cc", "PDT3100"},
              {"cash", 2}});
    const shell::StartupView view = run();
    const ModuleContext& c = ctx();
    EXPECT_EQ(c.w_listino.str(), "01");
    EXPECT_EQ(c.w_codfat, 123);
    EXPECT_EQ(c.w_cedi, 1);
    // The stored iper column surfaces as w_tipoftp, and the cash column as w_invio.
    EXPECT_EQ(c.w_tipoftp, 1);
    EXPECT_EQ(c.w_dsccliente.str(), "Supermercato del Corso di Via Roma ");
    EXPECT_EQ(c.w_distri, "ROSSI");
    EXPECT_EQ(c.w_terminale.str(), "PDT3100   ");
    EXPECT_EQ(c.w_invio, 2);
    // w_tipges becomes "M" when the store record is found; without a record it stays something
    // else, as a later test shows.
    EXPECT_EQ(c.w_tipges.str(), "M");
    // The record read is the one with code 1; a record whose code is 2 is not picked up.
    EXPECT_EQ(c.w_codcliente, 1);
    EXPECT_EQ(view.codazw, "123");
    EXPECT_EQ(c.w_codazw.str(), "123 ");
    EXPECT_EQ(view.desazw, "Supermercato del Corso di Via Roma numero 12");
    // The data paths come out as fixed Windows-style texts under the c: drive.
    EXPECT_EQ(c.path_db, "c:\\omba\\dati.mdb");
    EXPECT_EQ(c.path_db2, "c:\\plano\\dati.mdb");
    EXPECT_EQ(c.path_telxon_ord, "c:\\Telxon\\Dati\\Ord");
    EXPECT_EQ(c.path_eacq, "c:\\omba\\eacq.dat");
}

// The numeric field parses "000123" to 123, while the view keeps the stored text with its zeros.
// The four-wide context field keeps only its first four characters, "0001".
TEST_F(StartupTest, StoreCodeWithLeadingZerosKeepsThemInTheBox) {
    addStore({{"codfat", "000123"}});
    const shell::StartupView view = run();
    EXPECT_EQ(ctx().w_codfat, 123);
    EXPECT_EQ(view.codazw, "000123");
    EXPECT_EQ(ctx().w_codazw.str(), "0001");
}

// A code that is not a number sets w_codfat to 0 even though it was 99 before the run, so a failed
// parse overwrites the field rather than keeping it. Null columns read as zero or as blanks of the
// field's full width.
TEST_F(StartupTest, NullFieldsAndAStoreCodeThatIsNoNumberReadAsEmptyOrZero) {
    addStore({{"codfat", "12AB"}});
    ctx().w_codfat = 99;
    const shell::StartupView view = run();
    const ModuleContext& c = ctx();
    EXPECT_EQ(c.w_codfat, 0);
    EXPECT_EQ(c.w_cedi, 0);
    EXPECT_EQ(c.w_invio, 0);
    // QString(10, ' ') and QString(35, ' ') spell out the field widths: ten for the terminal, 35
    // for the description.
    EXPECT_EQ(c.w_terminale.str(), QString(10, ' '));
    EXPECT_EQ(c.w_listino.str(), "  ");
    EXPECT_EQ(c.w_dsccliente.str(), QString(35, ' '));
    EXPECT_EQ(c.w_tipges.str(), "M");
    EXPECT_EQ(view.desazw, "");
}

// Changing the only record's code to 2 leaves no record with code 1. The view keeps the form's
// design texts, and the four-wide context field holds their first four characters. w_tipges is not
// set to "M", and w_codcliente stays 1.
TEST_F(StartupTest, WithoutTheStoreRecordTheContextStaysAndTheBoxesKeepTheirDesignTexts) {
    addStore({{"dsccliente", "Altro"}});
    mainDb().exec("UPDATE clienti SET codcliente = 2");
    const shell::StartupView view = run();
    EXPECT_EQ(view.codazw, "codazi");
    EXPECT_EQ(view.desazw, "ragione sociale");
    EXPECT_EQ(ctx().w_codazw.str(), "coda");
    EXPECT_NE(ctx().w_tipges.str(), "M");
    EXPECT_EQ(ctx().w_codcliente, 1);
}

// With no site row, a site code set beforehand is reset to 0 and the name to 35 blanks. After site
// 0 of store 1 is added, the second run finds it by that key.
TEST_F(StartupTest, CurrentSiteNameOrBlank) {
    ctx().w_codsede = 3;
    run();
    EXPECT_EQ(ctx().w_codsede, 0);
    EXPECT_EQ(ctx().w_dscsede.str(), QString(35, ' '));

    insert("sedi", {{"codcliente", 1}, {"codsede", 0}, {"dscsede", "Magazzino"}});
    run();
    EXPECT_EQ(ctx().w_dscsede.trimmed(), "Magazzino");
    // the store's own site, what an order without one takes
    EXPECT_EQ(ctx().storeCodsede, 0);
    EXPECT_EQ(ctx().storeDscsede.trimmed(), "Magazzino");
}

// Each case rebuilds the sibling database and expects the row whose description sorts last,
// ignoring letter case. In the second case "Vecchio server" wins over "listini CEDI" and
// "ARCHIVIO", although a case-sensitive order would put the lower-case "listini" last.
TEST_F(StartupTest, ServerSettingsComeFromTheLastRowByDescriptionLetterCaseAside) {
    struct Case {
        const char* name;
        QList<QStringList> rows;
        QString host;
    };
    const Case cases[] = {
        {"A, C, B",
         {{"A", "host-a", "user-a", "pass-a"},
          {"C", "host-c", "user-c", "pass-c"},
          {"B", "host-b", "user-b", "pass-b"}},
         "host-c"},
        {"capitals first",
         {{"Vecchio server", "host-v", "user-v", "pass-v"},
          {"listini CEDI", "host-l", "user-l", "pass-l"},
          {"ARCHIVIO", "host-a", "user-a", "pass-a"}},
         "host-v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file makes addSibling build the sibling database anew, so the earlier
        // case's rows are not mixed in.
        QFile::remove(db::nativeFile("c:\\plano\\dati.mdb"));
        addSibling(c.rows);
        run();
        EXPECT_EQ(ctx().w_host, c.host);
        // Expected user and password are derived from the host by swapping its prefix, since every
        // row follows that pattern: "host-c" gives "user-c" and "pass-c".
        EXPECT_EQ(ctx().w_user, QString(c.host).replace("host", "user"));
        EXPECT_EQ(ctx().w_pass, QString(c.host).replace("host", "pass"));
        // An empty ftpSettingsError marks a read that succeeded.
        EXPECT_EQ(ctx().ftpSettingsError, "");
    }
}

// A database with no rows leaves the settings untouched. A missing file empties all three and
// records the file name with "il file non esiste" in ftpSettingsError.
TEST_F(StartupTest, ServerSettingsWithoutRowsKeepTheirValuesAndWithoutTheDatabaseAreEmpty) {
    addSibling({});
    ctx().w_host = "kept";
    run();
    EXPECT_EQ(ctx().w_host, "kept");

    // closeAll comes before the removal, and the ASSERT requires the removal to succeed before the
    // second run.
    platform::Database::closeAll();
    ASSERT_TRUE(QFile::remove(db::nativeFile("c:\\plano\\dati.mdb")));
    run();
    EXPECT_TRUE(ctx().w_host.isEmpty());
    EXPECT_TRUE(ctx().w_user.isEmpty());
    EXPECT_TRUE(ctx().w_pass.isEmpty());
    EXPECT_EQ(ctx().ftpSettingsError,
              db::nativeFile("c:\\plano\\dati.mdb") + ": il file non esiste");
}

// Only files directly in omba whose names start with "ord", in any letter case and with or without
// an extension, count as pending orders. A name with "ord" further in and a file in a subfolder
// are left out.
TEST_F(StartupTest, PendingOrderFilesAndVersion) {
    writeFile(root() + "/omba/ord0001.dat", "x");
    writeFile(root() + "/omba/ORD0002", "x");
    writeFile(root() + "/omba/xord.dat", "x");
    writeFile(root() + "/omba/ordini/ord9.dat", "x");
    const shell::StartupView view = run();
    EXPECT_EQ(view.pendingOrders, QStringList({"ord0001.dat", "ORD0002"}));
    EXPECT_EQ(view.version, "V.3.1.0 del 27/09/2020");
    EXPECT_EQ(view.drive, "c:");
}

// Dropping the units table shows the upgrade also runs on an existing database. The run recreates
// the table and fills it with five unit codes in a fixed order.
TEST_F(StartupTest, SchemaUpgradeRunsAtEveryLoad) {
    ASSERT_TRUE(mainDb().exec("DROP TABLE unita"));
    run();
    EXPECT_TRUE(mainDb().tableExists("unita"));
    // the table it made lists the units in this run already
    const QString codes =
        "SELECT group_concat(codice, ' ') FROM (SELECT codice FROM unita ORDER BY rowid)";
    EXPECT_EQ(mainDb().scalar(codes).toString(), "CT PZ BS FR PD");
}

// Full start through shell::start(), with view values landing in main-window widgets found by
// object name. Here the logo widget is hidden, the mnuinv menu is disabled and the file list holds
// the one order file. boxes records every message box, so an empty list means the start showed
// none.
TEST_F(StartupTest, MainWindowShowsTheLoadStep) {
    addStore({{"codfat", 456}, {"dsccliente", "Negozio Centrale"}, {"distri", "BELTRO"}});
    writeFile(root() + "/omba/ord1.dat", "x");
    ASSERT_EQ(shell::start(), 0);
    Main* m = forms::instance<Main>();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->windowTitle(), "Gestione Ordini ");
    EXPECT_EQ(m->findChild<QLineEdit*>("codazw")->text(), "456");
    EXPECT_EQ(m->findChild<QLineEdit*>("desazw")->text(), "Negozio Centrale");
    EXPECT_EQ(m->findChild<QLineEdit*>("indirw")->text(), "V.3.1.0 del 27/09/2020");
    EXPECT_EQ(m->findChild<QLabel*>("Label2")->text(), "c:");
    EXPECT_TRUE(m->findChild<QWidget*>("Picture1")->isHidden());
    EXPECT_FALSE(m->findChild<QMenu*>("mnuinv")->menuAction()->isEnabled());
    auto* files = m->findChild<QListWidget*>("File1");
    ASSERT_EQ(files->count(), 1);
    EXPECT_EQ(files->item(0)->text(), "ord1.dat");
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.last().toStdString();
}

// Pointing the root at an empty temporary folder makes start() create a new main database there,
// not in the fixture's root. With no store record, the main window shows the design text.
TEST_F(StartupTest, FreshRootStartsWithANewDatabase) {
    QTemporaryDir other;
    platform::paths::setRoot(other.path());
    ASSERT_EQ(shell::start(), 0);
    EXPECT_TRUE(QFile::exists(other.path() + "/omba/dati.db"));
    EXPECT_FALSE(QFile::exists(root() + "/omba/dati.db"));
    EXPECT_TRUE(forms::isLoaded<Main>());
    EXPECT_EQ(forms::instance<Main>()->findChild<QLineEdit*>("codazw")->text(), "codazi");
}

// A file that is not a database stops the start with one critical box naming the file, and no main
// window is loaded. The file's bytes are left exactly as written.
TEST_F(StartupTest, AMainDatabaseThatIsNotADatabaseStopsTheStart) {
    const QString file = root() + "/omba/dati.db";
    const QByteArray junk("this is not a database file, just text\n");
    writeFile(file, junk);
    EXPECT_NE(shell::start(), 0);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().icon, msg::Icon::Critical);
    EXPECT_TRUE(boxes.last().contains(file)) << boxes.last().toStdString();
    EXPECT_FALSE(forms::isLoaded<Main>());
    EXPECT_EQ(readFile(file), junk);
}

// A database missing the store table fails the same way, and the message names both the file and
// the table.
TEST_F(StartupTest, AMainDatabaseWithoutTheStoreTableStopsTheStart) {
    ASSERT_TRUE(mainDb().exec("DROP TABLE clienti"));
    const QString file = mainDb().file();
    EXPECT_NE(shell::start(), 0);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().icon, msg::Icon::Critical);
    EXPECT_TRUE(boxes.last().contains(file)) << boxes.last().toStdString();
    EXPECT_TRUE(boxes.last().contains("clienti")) << boxes.last().toStdString();
    EXPECT_FALSE(forms::isLoaded<Main>());
}
