// The program update: download of the archive, the batch file, the install once the windows close.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>

#include "common/ui/forms.h"
#include "platform/settings.h"
#include "shell/software_server.h"
#include "shell/softwaredownload.h"
#include "shell/ui/agg_software.h"
#include "shell/ui/main.h"

using shell_test::SoftwareServerTest;

namespace {

// A plain form with no content, shown to keep one window open so the install has to wait.
class OtherWindow : public Form {
public:
    explicit OtherWindow(QWidget* parent) : Form(parent) {}
};

// Builds on the software server fixture, which serves files and arranges failures. openUpdate
// clicks the main window's Command5, which unloads the main window and leaves agg_software.
class UpdateTest : public SoftwareServerTest {
protected:
    // The update window as the main window's button opens it: the main window is gone.
    agg_software* openUpdate() {
        Main* m = showMain();
        EXPECT_TRUE(m->button("Command5")->isEnabled());
        m->button("Command5")->click();
        testing_go::settle();
        EXPECT_FALSE(forms::isLoaded<Main>());
        return forms::instance<agg_software>();
    }
    // Path of a file in the omba folder under the test root.
    QString omba(const QString& name) const { return root() + "/omba/" + name; }
};

}  // namespace

// With a served archive and a Yes answer, Command1 asks once, downloads and rewrites aggiorna.bat.
// As no other window is open, it then installs at once and ends the program. The confirmation box
// has no icon, Yes/No buttons and default button 2.
TEST_F(UpdateTest, DownloadWritesTheBatchFileAndInstallsOnceTheWindowsClose) {
    serve("sito/download/omba.rar", zip({{"leggimi.txt", "nuovo"}, {"cfg/prog.cfg", "x"}}));
    writeFile(omba("leggimi.txt"), "vecchio");
    writeFile(omba("aggiorna.bat"), "an older, longer batch file\r\n\r\n\r\n\r\n\r\n\r\n");
    agg_software* w = openUpdate();
    ASSERT_TRUE(w);
    // Label3 starts hidden within the window.
    EXPECT_FALSE(w->findChild<QLabel*>("Label3")->isVisibleTo(w));
    // The answer is queued before the click so the confirmation box returns Yes.
    boxes.answer(msg::Answer::Yes);
    click(w, "Command1");

    ASSERT_EQ(boxes.shown().size(), 1) << boxes.last().toStdString();
    const msg::Request& ask = boxes.shown().first();
    EXPECT_EQ(ask.text, "Sei sicuro di voler procedere?");
    EXPECT_EQ(ask.title, "Aggiornamento software");
    EXPECT_EQ(ask.icon, msg::Icon::None);
    EXPECT_EQ(ask.buttons, msg::Buttons::YesNo);
    EXPECT_EQ(ask.defaultButton, 2);

    // The batch file is written whole with CRLF line ends, so none of the older, longer file
    // remains. updateBatch puts the given drive in front of both paths, as the "D:" check shows.
    EXPECT_EQ(readFile(omba("aggiorna.bat")),
              "@ECHO ATTENDERE LA CHIUSURA DI TUVO E PREMERE UN TASTO PER CONTINUARE\r\n"
              "PAUSE\r\n"
              "c:\\programmi\\winrar\\rar e c:\\omba\\omba.rar\r\n"
              "@ECHO programma aggiornato. Premere un tasto per terminare\r\n"
              "PAUSE\r\n");
    EXPECT_TRUE(shell::software::updateBatch("D:").contains(
        "\r\nD:\\programmi\\winrar\\rar e D:\\omba\\omba.rar\r\n"));
    // no window left: installed at once, each file at the folder's top, and the program ends
    EXPECT_EQ(readFile(omba("leggimi.txt")), "nuovo");
    // The file from the archive's cfg folder lands directly in omba.
    EXPECT_EQ(readFile(omba("prog.cfg")), "x");
    // The downloaded archive is kept after installing.
    EXPECT_TRUE(QFile::exists(omba("omba.rar")));
    EXPECT_FALSE(forms::isLoaded<agg_software>());
    EXPECT_FALSE(forms::isLoaded<Main>());
}

// With another window open, the batch is written and the update window closes, but nothing is
// installed until that window closes. waitFor then polls until the file appears, and only the
// confirmation box was shown.
TEST_F(UpdateTest, InstallWaitsForTheWindowsLeftOpen) {
    serve("sito/download/omba.rar", zip({{"leggimi.txt", "nuovo"}}));
    forms::show<OtherWindow>();
    agg_software* w = openUpdate();
    boxes.answer(msg::Answer::Yes);
    click(w, "Command1");
    EXPECT_FALSE(forms::isLoaded<agg_software>());
    EXPECT_TRUE(QFile::exists(omba("aggiorna.bat")));
    EXPECT_FALSE(QFile::exists(omba("leggimi.txt")));

    forms::instance<OtherWindow>()->close();
    EXPECT_TRUE(waitFor([&] { return QFile::exists(omba("leggimi.txt")); }));
    EXPECT_FALSE(forms::isLoaded<Main>());
    EXPECT_EQ(boxes.shown().size(), 1);
}

// An unreadable archive is reported in a critical box starting with the fixed text. The main
// window comes back and the existing file is not replaced.
TEST_F(UpdateTest, UnreadableArchiveIsReportedAndTheMainWindowComesBack) {
    serve("sito/download/omba.rar", "not an archive");
    writeFile(omba("leggimi.txt"), "vecchio");
    agg_software* w = openUpdate();
    boxes.answer(msg::Answer::Yes);
    click(w, "Command1");
    testing_go::settle();
    EXPECT_TRUE(boxes.last().startsWith("Impossibile aggiornare il programma:\n"))
        << boxes.last().toStdString();
    EXPECT_EQ(boxes.shown().last().icon, msg::Icon::Critical);
    EXPECT_TRUE(forms::isLoaded<Main>());
    EXPECT_EQ(readFile(omba("leggimi.txt")), "vecchio");
}

// An archive holding a file named like the data would replace the live database: it is refused
// whole, with a message, and nothing of it is installed.
TEST_F(UpdateTest, AnArchiveBringingDataFilesInstallsNothing) {
    serve("sito/download/omba.rar",
          zip({{"leggimi.txt", "nuovo"}, {"dati.db", "not the store's orders"}}));
    writeFile(omba("leggimi.txt"), "vecchio");
    // A row inserted beforehand; its count staying 1 shows the live database was not touched.
    insert("testa", {{"anno", 2026}, {"numero", 1}, {"cliente", 1}});
    agg_software* w = openUpdate();
    boxes.answer(msg::Answer::Yes);
    click(w, "Command1");
    testing_go::settle();
    EXPECT_EQ(boxes.last(),
              "Impossibile aggiornare il programma:\nl'archivio contiene \"dati.db\", che ha il "
              "nome di un file di dati: nessun file è stato installato");
    EXPECT_EQ(boxes.shown().last().icon, msg::Icon::Critical);
    EXPECT_TRUE(forms::isLoaded<Main>());
    EXPECT_EQ(readFile(omba("leggimi.txt")), "vecchio");
    EXPECT_EQ(mainDb().scalar("SELECT count(*) FROM testa").toInt(), 1);

    // every name of the data, whatever its case or folder inside the archive
    for (const char* name : {"DATI.DB", "inventario/datinv.db", "dati.db-wal", "Settings.INI",
                             "secret.key", "ordini.dat", "ORD00012.TXT"}) {
        SCOPED_TRACE(name);
        writeFile(omba("omba.rar"), zip({{"nuovo.exe", "x"}, {name, "y"}}));
        QString error;
        EXPECT_FALSE(shell::software::install(ctx().drive, &error));
        EXPECT_TRUE(error.contains("nessun file è stato installato")) << error.toStdString();
        EXPECT_FALSE(QFile::exists(omba("nuovo.exe")));
    }
    // The hidden staging folders named .aggiornamento* must all be gone after the refusals.
    EXPECT_EQ(QDir(omba("")).entryList({".aggiornamento*"},
                                       QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList())
        << "no staging folder left behind";
    // An archive with only program files still installs, so the refusals came from the names
    // alone.
    writeFile(omba("omba.rar"), zip({{"nuovo.exe", "x"}, {"leggimi.txt", "nuovo"}}));
    EXPECT_TRUE(shell::software::install(ctx().drive));
    EXPECT_EQ(readFile(omba("nuovo.exe")), "x");
    EXPECT_EQ(readFile(omba("leggimi.txt")), "nuovo");
}

// Each failure shows two boxes, the confirmation and then one with no icon or title. Its text is
// the window's message followed on the next line by a reason starting with "Impossibile". The main
// window is loaded anew, and no batch, archive or installed file is left.
TEST_F(UpdateTest, FailuresAreReportedAndReloadTheMainWindow) {
    const QByteArray archive = zip({{"leggimi.txt", "nuovo"}});
    const struct {
        const char* name;
        Failure failure;
        const char* message;
    } cases[] = {
        {"refused connection", Failure::RefusedConnection,
         "Impossibile connettersi al server 127.0.0.1. Riprovare più tardi0"},
        {"missing folder", Failure::MissingFolder,
         "La Directory 'download' non esiste sul server "},
        {"failed transfer", Failure::FailedTransfer,
         "Impossibile effettuare il download del software. Riprovare più tardi0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        arrangeFailure(c.failure, "sito/download/omba.rar", archive);
        boxes.clear();
        agg_software* w = openUpdate();
        // 9 is a marker the start-up must overwrite back to 1 when the main window reloads.
        ctx().w_codcliente = 9;
        boxes.answer(msg::Answer::Yes);
        click(w, "Command1");

        ASSERT_EQ(boxes.shown().size(), 2);
        // the window's text, then why on a line of its own
        EXPECT_TRUE(boxes.last().startsWith(QString::fromUtf8(c.message) + "\nImpossibile "))
            << boxes.last().toStdString();
        EXPECT_EQ(boxes.shown().last().icon, msg::Icon::None);
        EXPECT_EQ(boxes.shown().last().title, "");
        EXPECT_FALSE(forms::isLoaded<agg_software>());
        // the main window was loaded anew: the start-up read the store context again
        EXPECT_TRUE(forms::isLoaded<Main>());
        EXPECT_EQ(ctx().w_codcliente, 1);
        EXPECT_FALSE(QFile::exists(omba("aggiorna.bat")));
        EXPECT_FALSE(QFile::exists(omba("omba.rar")));
        EXPECT_FALSE(QFile::exists(omba("leggimi.txt")));
    }
}

// Answering No to the confirmation, or clicking Command2, which asks nothing, both close the
// update window. The main window reloads and nothing is downloaded.
TEST_F(UpdateTest, NoAndAnnullaGoBackToAFreshMainWindow) {
    serve("sito/download/omba.rar", zip({{"leggimi.txt", "nuovo"}}));
    for (const char* button : {"Command1", "Command2"}) {
        SCOPED_TRACE(button);
        boxes.clear();
        agg_software* w = openUpdate();
        ctx().w_codcliente = 9;
        boxes.answer(msg::Answer::No);
        click(w, button);
        EXPECT_EQ(boxes.texts(), button == QString("Command1")
                                     ? QStringList{"Sei sicuro di voler procedere?"}
                                     : QStringList{});
        EXPECT_FALSE(forms::isLoaded<agg_software>());
        EXPECT_TRUE(forms::isLoaded<Main>());
        EXPECT_EQ(ctx().w_codcliente, 1);
        EXPECT_FALSE(QFile::exists(omba("omba.rar")));
        EXPECT_FALSE(QFile::exists(omba("aggiorna.bat")));
    }
}

// Each of three software settings is emptied in turn, and Command1 then shows one box naming it.
// The update window stays and the main window stays unloaded, so the window left from the previous
// case is reused.
TEST_F(UpdateTest, AnEmptySettingIsNamedAndNothingHappens) {
    using platform::Key;
    for (Key key : {Key::SoftwareHost, Key::SoftwareUser, Key::SoftwareWebhostFolder}) {
        const QString name = platform::Settings::name(key);
        SCOPED_TRACE(name.toStdString());
        // pointAt restores the server settings before each case, so only the key emptied next is
        // blank.
        pointAt(ftpd.port());
        platform::Settings::setValue(key, "");
        boxes.clear();
        agg_software* w =
            forms::isLoaded<agg_software>() ? forms::instance<agg_software>() : openUpdate();
        click(w, "Command1");
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.last().contains(name)) << boxes.last().toStdString();
        EXPECT_TRUE(forms::isLoaded<agg_software>());
        EXPECT_FALSE(forms::isLoaded<Main>());
    }
}
