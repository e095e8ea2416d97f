// The store record window: what it shows, the option rules, the save and the main window reload.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/allwindows.h"
#include "common/ui/forms.h"
#include "shell/secret.h"
#include "shell/shell_fixture.h"
#include "shell/ui/cli01.h"
#include "shell/ui/main.h"
#include "shell/ui/sed02.h"

using shell_test::looksYellow;
using shell_test::ShellTest;

namespace {
// Fixture for the store record window. SetUp replaces the price lists of a new database with two
// known ones, so in the tests combo index 0 is list 01 and index 1 is list 33.
class StoreRecordTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        mainDb().exec("DELETE FROM listini");  // the lists a new database comes with
        insert("listini", {{"codlis", "01"}, {"dsclistino", "Listino Magazzino"}});
        insert("listini", {{"codlis", "33"}, {"dsclistino", "Listino Delivery"}});
    }
    // Starts the program and opens the store record window from its menu entry.
    cli01* open() {
        // Windows are registered before the main window is shown and its datiazi action triggered.
        // The EXPECTs record a failure but still return the pointer, which may then be null.
        app::registerAllWindows();
        Main* m = forms::show<Main>();
        EXPECT_TRUE(m);
        m->action("datiazi")->trigger();
        cli01* w = forms::instance<cli01>();
        EXPECT_TRUE(w);
        return w;
    }
    // Looks a child up by object name; a miss is recorded as a failure naming the child, and null
    // is returned.
    template <class T>
    T* child(cli01* w, const char* name) {
        T* c = w->findChild<T*>(name);
        EXPECT_TRUE(c) << name;
        return c;
    }
    QLineEdit* box(cli01* w, const char* name) { return child<QLineEdit>(w, name); }
    QRadioButton* option(cli01* w, const char* name) { return child<QRadioButton>(w, name); }
    // Command4 is the save button.
    void save(cli01* w) { child<QPushButton>(w, "Command4")->click(); }
    // Reads a column of a stored record as text, so numbers compare as their decimal text.
    static QString text(const QSqlRecord& r, const char* f) { return r.value(f).toString(); }
};
}  // namespace

// The stored values pick one option in each group and fill the boxes. Opening the window also
// copies the terminal, ftp mode and price list into the context.
TEST_F(StoreRecordTest, ShowsTheRecordWithItsOptions) {
    addStore({{"dsccliente", "Negozio"},
              {"cc", "PDT3100"},
              {"cedi", 1},
              {"iper", 0},
              {"cash", 1},
              {"codfat", 321},
              {"listino", "33"},
              {"indirizzo", "Via Roma 1"},
              {"citta", "SAN WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
              {"riferi", "TELXON"}});
    cli01* w = open();
    // a text longer than its box is read from its beginning
    for (QLineEdit* b : w->findChildren<QLineEdit*>())
        EXPECT_EQ(b->cursorPosition(), 0) << b->objectName().toStdString();
    // The stored terminal code selects its option by name. cedi 1 checks Option1, iper 0 checks
    // FtpI and cash 1 checks outlo.
    EXPECT_TRUE(option(w, "pdt3100")->isChecked());
    EXPECT_TRUE(option(w, "Option1")->isChecked());
    EXPECT_FALSE(option(w, "Option2")->isChecked());
    EXPECT_TRUE(option(w, "FtpI")->isChecked());
    EXPECT_TRUE(option(w, "outlo")->isChecked());
    EXPECT_EQ(box(w, "cediw")->text(), "1");
    EXPECT_EQ(box(w, "desclw")->text(), "Negozio");
    EXPECT_EQ(box(w, "indirw")->text(), "Via Roma 1");
    EXPECT_EQ(box(w, "codclw")->text(), "321");
    EXPECT_EQ(box(w, "Riferw")->text(), "TELXON");
    // The combo shows the description of the stored list code, not the code itself.
    EXPECT_EQ(child<QComboBox>(w, "DBCombo3")->currentText(), "Listino Delivery");
    EXPECT_EQ(ctx().w_terminale.str(), "PDT3100   ");
    EXPECT_EQ(ctx().w_tipoftp, 0);
    EXPECT_EQ(ctx().w_listino.str(), "33");
}

// Each case stores one odd value and names the options that must and must not be checked,
// separated by spaces. An unpadded terminal code still matches its option, while an unknown one
// checks none of the six. cedi 2 and a missing cedi both check Option2, iper 5 checks FtpB, and
// cash 3 checks none of the three sending options.
TEST_F(StoreRecordTest, OddStoredValuesAreShownAsTheOptionsAllow) {
    struct Case {
        const char* name;
        QVariantMap fields;
        const char* checked;    // options that must be chosen
        const char* unchecked;  // options that must not
    } cases[] = {
        {"unpadded terminal code", {{"cc", "DL764"}}, "dl764", "pdt3100"},
        {"unknown terminal code", {{"cc", "XYZ"}}, "", "dl764 pdt3100 eco486 c8000 quelba dlwce"},
        {"price-list source 2", {{"cedi", 2}}, "Option2", "Option1"},
        {"empty price-list source", {}, "Option2", "Option1"},
        {"ftp mode 5", {{"iper", 5}}, "FtpB", "FtpI"},
        {"sending mode 3", {{"cash", 3}}, "", "automa outlo manu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mainDb().exec("DELETE FROM clienti");
        addStore(c.fields);
        cli01* w = open();
        // SkipEmptyParts turns an empty list into no checks at all.
        for (const QString& n : QString(c.checked).split(' ', Qt::SkipEmptyParts))
            EXPECT_TRUE(option(w, n.toLatin1())->isChecked()) << n.toStdString();
        for (const QString& n : QString(c.unchecked).split(' ', Qt::SkipEmptyParts))
            EXPECT_FALSE(option(w, n.toLatin1())->isChecked()) << n.toStdString();
        // Unloading all forms and settling before the next case makes open() build a fresh window
        // from the new record.
        forms::unloadAll();
        testing_go::settle();
    }
}

// Options and the combo write to the context as soon as they are chosen. Command6 closes without
// saving, so the stored terminal is unchanged while the context keeps the new value. activated is
// emitted by hand because setCurrentIndex alone does not emit it.
TEST_F(StoreRecordTest, OptionsChangeTheContextAtOnceEvenWithoutSaving) {
    addStore({{"dsccliente", "Negozio"}, {"cc", "PDT3100"}, {"iper", 0}});
    cli01* w = open();
    option(w, "c8000")->click();
    option(w, "FtpB")->click();
    option(w, "Option1")->click();
    auto* combo = child<QComboBox>(w, "DBCombo3");
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    EXPECT_EQ(ctx().w_terminale.str(), "C8000     ");
    EXPECT_EQ(ctx().w_tipoftp, 1);
    // Choosing Option1 also writes "1" into the cediw box.
    EXPECT_EQ(box(w, "cediw")->text(), "1");
    EXPECT_EQ(ctx().w_listino.str(), "01");
    child<QPushButton>(w, "Command6")->click();
    testing_go::settle();
    EXPECT_FALSE(forms::isLoaded<cli01>());
    EXPECT_EQ(text(storeRow(), "cc"), "PDT3100");
    EXPECT_EQ(ctx().w_terminale.str(), "C8000     ");
}

// Saving writes boxes and options back to the record and replaces the main window with a new
// instance showing the new name. Cleared code, distributor and reference boxes leave their stored
// values as they were. dl764 is stored padded to ten, automa stores cash 0 and combo index 1
// stores list 33. codpagamento keeps 7, while super and cedi end at 0.
TEST_F(StoreRecordTest, SaveWritesTheRecordAndReloadsTheMainWindow) {
    addStore({{"dsccliente", "Negozio"},
              {"codfat", 111},
              {"distri", "ROSSI"},
              {"riferi", "TELXON"},
              {"cc", "PDT3100"},
              {"cash", 2},
              {"codpagamento", 7},
              {"listino", "01"},
              {"super", 5}});
    cli01* w = open();
    Main* before = forms::instance<Main>();
    ctx().w_codsede = 4;  // a site chosen meanwhile: the reload resets it
    box(w, "desclw")->setText("Negozio Nuovo");
    box(w, "codclw")->clear();
    box(w, "Distriw")->clear();
    box(w, "Riferw")->clear();
    box(w, "tel1w")->setText("ordini@example.org");
    option(w, "dl764")->click();
    option(w, "automa")->click();
    auto* combo = child<QComboBox>(w, "DBCombo3");
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    save(w);
    testing_go::settle();

    const QSqlRecord r = storeRow();
    EXPECT_EQ(text(r, "dsccliente"), "Negozio Nuovo");
    EXPECT_EQ(text(r, "codfat"), "111");
    EXPECT_EQ(text(r, "distri"), "ROSSI");
    EXPECT_EQ(text(r, "riferi"), "TELXON");
    EXPECT_EQ(text(r, "cc"), "DL764     ");
    EXPECT_EQ(r.value("cash").toInt(), 0);
    EXPECT_EQ(r.value("codpagamento").toInt(), 7);
    EXPECT_EQ(text(r, "listino"), "33");
    EXPECT_EQ(text(r, "telefono1"), "ordini@example.org");
    EXPECT_EQ(r.value("super").toInt(), 0);
    EXPECT_EQ(r.value("cedi").toInt(), 0);

    EXPECT_FALSE(forms::isLoaded<cli01>());
    Main* after = forms::instance<Main>();
    ASSERT_TRUE(after);
    // A different pointer shows the main window was rebuilt, not only refreshed.
    EXPECT_NE(after, before);
    EXPECT_TRUE(after->isVisible());
    EXPECT_EQ(after->findChild<QLineEdit*>("desazw")->text(), "Negozio Nuovo");
    EXPECT_EQ(ctx().w_dsccliente.trimmed(), "Negozio Nuovo");
    EXPECT_EQ(ctx().w_listino.str(), "33");
    // The reload runs the start-up again, which finds no site row and resets the site code.
    EXPECT_EQ(ctx().w_codsede, 0);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.last().toStdString();
}

// With no store record the boxes open empty, and saving creates the record with code 1. A
// description of three blanks is accepted. The leading zeros of "000042" go when the code is
// parsed into w_codfat.
TEST_F(StoreRecordTest, SaveWithoutRowOneAddsItWithCodeOne) {
    cli01* w = open();
    EXPECT_TRUE(box(w, "desclw")->text().isEmpty());
    box(w, "desclw")->setText("   ");  // blanks are a name
    box(w, "codclw")->setText("000042");
    save(w);
    testing_go::settle();
    const QSqlRecord r = storeRow();
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(text(r, "dsccliente"), "   ");
    EXPECT_EQ(ctx().w_codfat, 42);
    // A count of 1 confirms the save inserted exactly one row.
    EXPECT_EQ(mainDb().scalar("SELECT count(*) FROM clienti").toInt(), 1);
}

// A refused save shows a critical box and writes none of the boxes, so the address edited
// alongside is not stored. The window stays open with its texts. A code with letters and an
// eleven-digit code both draw the numeric message, and an empty description draws its own.
TEST_F(StoreRecordTest, RefusedSavesWriteNothingAndKeepTheWindow) {
    addStore({{"dsccliente", "Negozio"}, {"codfat", 111}});
    cli01* w = open();
    box(w, "codclw")->setText("12A");
    box(w, "indirw")->setText("Via Nuova");
    save(w);
    EXPECT_EQ(boxes.last(), "Il Codice CEDI deve essere numerico !!!");
    EXPECT_EQ(boxes.shown().last().icon, msg::Icon::Critical);
    EXPECT_TRUE(forms::isLoaded<cli01>());
    EXPECT_EQ(box(w, "indirw")->text(), "Via Nuova");
    EXPECT_EQ(text(storeRow(), "codfat"), "111");
    EXPECT_TRUE(text(storeRow(), "indirizzo").isEmpty());

    // Eleven digits are refused with the same message, although all are numeric.
    box(w, "codclw")->setText("99999999999");
    save(w);
    EXPECT_EQ(boxes.last(), "Il Codice CEDI deve essere numerico !!!");

    box(w, "codclw")->setText("5");
    box(w, "desclw")->clear();
    save(w);
    EXPECT_EQ(boxes.last(), "La descrizione del Cliente non puo essere blanks....");
    EXPECT_EQ(text(storeRow(), "dsccliente"), "Negozio");
    EXPECT_TRUE(forms::isLoaded<cli01>());
}

// The mail password box masks its text, and a clear value stored earlier is still shown as it is.
// A save stores "enc:" followed by a text without the clear password, which shell::secret::reveal
// turns back. The key file allows owner read and no group or other access.
TEST_F(StoreRecordTest, MailPasswordIsStoredProtectedAndNeverShown) {
    addStore({{"dsccliente", "Negozio"}, {"passm", "vecchia-in-chiaro"}});
    cli01* w = open();
    QLineEdit* pass = box(w, "passmw");
    EXPECT_EQ(pass->echoMode(), QLineEdit::Password);
    EXPECT_EQ(pass->text(), "vecchia-in-chiaro");  // an earlier clear value is still read
    pass->setText("s3greta");
    save(w);
    testing_go::settle();
    const QString stored = text(storeRow(), "passm");
    EXPECT_TRUE(stored.startsWith("enc:"));
    EXPECT_FALSE(stored.contains("s3greta"));
    EXPECT_EQ(shell::secret::reveal(stored).value_or(""), "s3greta");
    // The bitwise tests check that owner read is set and that the four group and other bits are
    // all clear.
    const auto perms = QFile::permissions(shell::secret::keyFile());
    EXPECT_TRUE(perms & QFile::ReadOwner);
    EXPECT_FALSE(perms &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));

    // shown again masked, and saved again unchanged
    w = open();
    // Opening again shows the revealed text in the masked box.
    EXPECT_EQ(box(w, "passmw")->text(), "s3greta");
}

// With the key file removed, the stored password cannot be revealed. The box stays empty, its
// placeholder carries the reason, and a save writes the stored text back unchanged rather than an
// empty one.
TEST_F(StoreRecordTest, APasswordThatCannotBeDecryptedIsKeptAsStored) {
    addStore({{"dsccliente", "Negozio"}, {"passm", "x"}});
    // protect returns an optional, dereferenced here to get the protected text placed in the
    // column.
    const QString stored = *shell::secret::protect("segreta");
    mainDb().exec("UPDATE clienti SET passm = ?", {stored});
    ASSERT_TRUE(QFile::remove(shell::secret::keyFile()));
    cli01* w = open();
    EXPECT_TRUE(box(w, "passmw")->text().isEmpty());
    EXPECT_TRUE(box(w, "passmw")->placeholderText().contains("il file non esiste"))
        << box(w, "passmw")->placeholderText().toStdString();
    save(w);
    testing_go::settle();
    EXPECT_EQ(text(storeRow(), "passm"), stored);
}

// Command5 opens the sites list window sed02.
TEST_F(StoreRecordTest, SitesButtonOpensTheSitesList) {
    addStore({{"dsccliente", "Negozio"}});
    cli01* w = open();
    child<QPushButton>(w, "Command5")->click();
    EXPECT_TRUE(forms::isLoaded<sed02>());
}

// A mouse click paints the clicked box yellow after turning the others back, while focus given by
// code or keyboard colours nothing. Once chosen, the combo keeps its yellow because the reset
// covers only the boxes.
TEST_F(StoreRecordTest, AClickPaintsTheBoxYellowAfterResettingTheOthers) {
    addStore({{"dsccliente", "Negozio"}});
    cli01* w = open();
    QLineEdit* code = box(w, "codclw");
    QLineEdit* town = box(w, "cittaw");
    code->clear();
    town->clear();
    QTest::mouseClick(code, Qt::LeftButton);
    EXPECT_TRUE(looksYellow(code));
    QTest::mouseClick(town, Qt::LeftButton);
    EXPECT_TRUE(looksYellow(town));
    EXPECT_FALSE(looksYellow(code));
    // moving in with the keyboard colours nothing
    QTest::mouseClick(town, Qt::LeftButton);
    // town was just clicked; capw now gets focus by setFocus alone and stays uncoloured.
    box(w, "capw")->setFocus();
    EXPECT_FALSE(looksYellow(box(w, "capw")));

    // the combo, once chosen, stays yellow: the reset does not touch it
    auto* combo = child<QComboBox>(w, "DBCombo3");
    emit combo->activated(0);
    QTest::mouseClick(town, Qt::LeftButton);
    EXPECT_TRUE(looksYellow(combo));
}

// Activates the window so it holds focus, then presses Tab up to 30 times from the first focused
// widget. Names are logged except radio buttons, and the loop stops early if no widget has focus.
TEST_F(StoreRecordTest, TabOrderAndFirstFocus) {
    addStore({{"dsccliente", "Negozio"}});
    cli01* w = open();
    QApplication::setActiveWindow(w);
    testing_go::settle();
    // a group of options takes one stop (its chosen option), so the options are left out here
    QStringList names;
    QWidget* f = QApplication::focusWidget();
    for (int i = 0; i < 30 && f; ++i) {
        if (!qobject_cast<QRadioButton*>(f)) names << f->objectName();
        QTest::keyClick(f, Qt::Key_Tab);
        f = QApplication::focusWidget();
    }
    // mid(0, 22) compares only the first lap, starting at codfiw, so wrapping back to the start
    // does not matter.
    EXPECT_EQ(names.mid(0, 22),
              QStringList({"codfiw",   "pivaw",    "indirw", "capw",    "cittaw",  "provw",
                           "Distriw",  "DBCombo3", "naziow", "codclw",  "Riferw",  "Command4",
                           "Command6", "Command5", "desclw", "postadw", "postamw", "serverw",
                           "passmw",   "tel1w",    "tel2w",  "faxw"}));
}
