// The manual download: saved into the program folder, the main window left as it was.
#include <QAction>
#include <QFile>

#include "common/ui/forms.h"
#include "platform/settings.h"
#include "shell/software_server.h"
#include "shell/ui/main.h"
#include "shell/ui/trxmanuale.h"

using shell_test::SoftwareServerTest;

namespace {

// A few PDF-shaped bytes, compared byte for byte with what the download saves.
const QByteArray kManual = "%PDF-1.4\n% the manual\n%%EOF\n";

class ManualTest : public SoftwareServerTest {
protected:
    // Opened from the menu; the main window stays loaded, marked so that a reload would show.
    trxManuale* openManual() {
        Main* m = showMain();
        // Enabled because showMain registered every window, the manual window among them.
        EXPECT_TRUE(m->action("sca_tuvo")->isEnabled());
        m->action("sca_tuvo")->trigger();
        ctx().w_codcliente = 9;
        return forms::instance<trxManuale>();
    }
    // The main window is still the one loaded before: brought forward at most, not reloaded.
    void expectMainKept() {
        EXPECT_TRUE(forms::isLoaded<Main>());
        EXPECT_EQ(ctx().w_codcliente, 9);
        EXPECT_FALSE(forms::isLoaded<trxManuale>());
    }
    // The program folder under the root, where the manual is expected to be saved.
    QString saved() const { return root() + "/omba/Manuale_TUVO.pdf"; }
};

}  // namespace

TEST_F(ManualTest, DownloadSavesTheManualIntoTheProgramFolder) {
    serve("sito/manuali/Manuale_TUVO.pdf", kManual);
    trxManuale* w = openManual();
    boxes.answer(msg::Answer::Yes);
    // Yes answers the confirmation; the click then downloads and lets events settle.
    click(w, "Command1");
    EXPECT_EQ(readFile(saved()), kManual);
    ASSERT_EQ(boxes.shown().size(), 2);
    // The confirmation has no icon and its second button as the default.
    EXPECT_EQ(boxes.shown()[0].title, "Scarica Manuale");
    EXPECT_EQ(boxes.shown()[0].icon, msg::Icon::None);
    EXPECT_EQ(boxes.shown()[0].defaultButton, 2);
    const msg::Request& done = boxes.shown()[1];
    EXPECT_EQ(done.text,
              "File scaricato!\nATTENZIONE: Il Manuale è stato salvato sulla cartella: Risorse del "
              "computer (C:) > Programmi > Tuvo");
    EXPECT_EQ(done.icon, msg::Icon::Information);
    EXPECT_EQ(done.title, "Avviso");
    expectMainKept();
}

TEST_F(ManualTest, FailuresWarnAndBringTheMainWindowForward) {
    const struct {
        const char* name;
        Failure failure;
        const char* message;
    } cases[] = {
        {"refused connection", Failure::RefusedConnection,
         "Impossibile connettersi al server 127.0.0.1. Riprovare più tardi"},
        {"missing folder", Failure::MissingFolder, "La Directory 'manuali' non esiste sul server "},
        {"failed transfer", Failure::FailedTransfer,
         "Impossibile effettuare il download del file. Riprovare più tardi"},
    };
    // An earlier manual is already on disk, and every failing case must leave it as it was.
    writeFile(saved(), "an earlier manual");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets up its own failure, so the settings or file changed by the case before do
        // not carry over.
        arrangeFailure(c.failure, "sito/manuali/Manuale_TUVO.pdf", kManual);
        boxes.clear();
        trxManuale* w = openManual();
        boxes.answer(msg::Answer::Yes);
        click(w, "Command1");
        ASSERT_EQ(boxes.shown().size(), 2);
        // the window's text, then why on a line of its own
        EXPECT_TRUE(boxes.last().startsWith(QString::fromUtf8(c.message) + "\nImpossibile "))
            << boxes.last().toStdString();
        EXPECT_EQ(boxes.shown().last().icon, msg::Icon::Warning);
        EXPECT_EQ(boxes.shown().last().title, "Attenzione");
        EXPECT_EQ(readFile(saved()), "an earlier manual");
        expectMainKept();
    }
}

TEST_F(ManualTest, NoBringsTheMainWindowForwardAndAnnullaOnlyCloses) {
    serve("sito/manuali/Manuale_TUVO.pdf", kManual);
    trxManuale* w = openManual();
    boxes.answer(msg::Answer::No);
    click(w, "Command1");
    // No shows only the confirmation and saves nothing.
    EXPECT_EQ(boxes.texts(), QStringList{"Sei sicuro di voler procedere?"});
    expectMainKept();

    boxes.clear();
    // Command2 closes a freshly opened manual window without any box.
    click(openManual(), "Command2");
    EXPECT_TRUE(boxes.shown().isEmpty());
    expectMainKept();
    EXPECT_FALSE(QFile::exists(saved()));
}
