// The document conversion window and the menu entry that opens it.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "common/context.h"
#include "common/db.h"
#include "common/ui/forms.h"
#include "downloads/document_fixture.h"
#include "downloads/documents.h"
#include "downloads/ui/trxfat.h"
#include "shell/ui/main.h"
#include "support/fixture.h"

using namespace testing_go;

namespace {

// Fixture for the document conversion window: every test starts from the main database with
// document EANs seeded, then reset() lays out the download folder and an empty import folder.
class TrxfatTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        // The drive is set before the database is opened and before reset() builds its
        // drive-relative paths through native().
        ctx().drive = "c:";
        auto opened = db::main();
        ASSERT_TRUE(opened);
        seedDocumentEans(*opened);
        reset();
    }
    // The document files of the last download, no joined file, an empty import folder.
    void reset() {
        // Every ibbe* file is removed first, so a document file added by one case, such as
        // ibbe0000.000123, never joins the set of the next case.
        for (const QString& f : QDir(native("\\omba")).entryList({"ibbe*"}, QDir::Files))
            QFile::remove(native("\\omba\\" + f));
        // totfatture.txt is cleared both as a folder and as a file: one refused case makes it a
        // directory with a child, which removeRecursively handles, and QFile::remove takes the
        // plain file.
        QDir(native("\\omba\\totfatture.txt")).removeRecursively();
        QFile::remove(native("\\omba\\totfatture.txt"));
        // The import folder is dropped and recreated empty, so a run that writes nothing leaves it
        // with no files.
        QDir(native("\\programmi\\plano")).removeRecursively();
        QDir().mkpath(native("\\programmi\\plano"));
        for (const char* name : kDocumentFiles)
            writeFile(native(QString("\\omba\\") + name), documentFile(name));
    }
    // findChild returns null when no child has that object name.
    static QPushButton* button(Trxfat* w, const char* name) {
        return w->findChild<QPushButton*>(name);
    }
    static QLabel* label4(Trxfat* w) { return w->findChild<QLabel*>("Label4"); }
    // Ready: both buttons and the label usable.
    static void expectReady(Trxfat* w) {
        EXPECT_TRUE(button(w, "Cmd_ric")->isEnabled());
        EXPECT_TRUE(button(w, "Command1")->isEnabled());
        EXPECT_TRUE(label4(w)->isVisible() && label4(w)->isEnabled());
    }
    // Done: only "Esci", the label hidden.
    static void expectDone(Trxfat* w) {
        // Done leaves Cmd_ric disabled, yet Command1 ("Esci") stays enabled so the window can
        // still be closed.
        EXPECT_FALSE(button(w, "Cmd_ric")->isEnabled());
        EXPECT_TRUE(button(w, "Command1")->isEnabled());
        EXPECT_TRUE(label4(w)->isHidden());
    }
    // The one file a run is expected to write in the import folder.
    QString importFile() const { return native("\\programmi\\plano\\F00123.txt"); }
};

TEST_F(TrxfatTest, RunConvertsSilentlyAndAReopenedWindowRunsAgain) {
    // A non-zero value, so the later check for zero shows that opening the window resets the
    // shared seconds counter.
    ctx().w_secondi = 500;
    Trxfat* w = forms::show<Trxfat>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Ricre");
    EXPECT_EQ(label4(w)->text(), "Ricreo fattura da ultimo scarico");
    EXPECT_EQ(button(w, "Command1")->text(), "Esci");
    EXPECT_EQ(ctx().w_secondi, 0);
    expectReady(w);

    // an earlier joined file is never converted again
    writeFile(native("\\omba\\totfatture.txt"), "C0000120200101 99999\r\n");
    button(w, "Cmd_ric")->click();
    expectDone(w);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(readFile(importFile()), expectedImportFile());
    EXPECT_FALSE(QFile::exists(native("\\programmi\\plano\\F99999.txt")));
    // A run leaves 777 in the shared w_codart.
    EXPECT_EQ(ctx().w_codart, 777);

    // done stays done
    button(w, "Cmd_ric")->click();
    expectDone(w);

    // settle() runs before the check, so a deferred close has finished when isLoaded is asked.
    button(w, "Command1")->click();
    settle();
    EXPECT_FALSE(forms::isLoaded<Trxfat>());

    // the second run replaces the import file
    QFile::remove(native("\\omba\\ibbe0002.000123"));
    w = forms::show<Trxfat>();
    expectReady(w);
    button(w, "Cmd_ric")->click();
    expectDone(w);
    const QByteArrayList lines = readFile(importFile()).split('\n');
    EXPECT_EQ(lines.size(), 3);  // two rows and what follows the last line end
    EXPECT_TRUE(expectedImportFile().startsWith(readFile(importFile())));
}

TEST_F(TrxfatTest, RefusedRuns) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString message;  // a part of the one message shown
        bool ran;         // false: the window is ready again
    };
    // The first two cases start a run and end done; the third is refused before any conversion, so
    // the window is ready again.
    const Case cases[] = {
        {"no document file",
         [&] {
             for (const char* name : kDocumentFiles)
                 QFile::remove(native(QString("\\omba\\") + name));
         },
         downloads::documents::kNoDocuments, true},
        {"a document number that is no name",
         [&] { writeFile(native("\\omba\\ibbe0000.000123"), "C0000120200101#0/../\r\n"); },
         "Numero documento non valido", true},
        {"the old joined file cannot be deleted",
         [&] { QDir().mkpath(native("\\omba\\totfatture.txt\\dentro")); },
         "totfatture.txt non si può cancellare", false},
    };
    // Each case restores the folders, clears the recorded boxes, applies its change, then opens
    // and clicks; exactly one box is shown and the import folder stays empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        boxes.clear();
        c.arrange();
        Trxfat* w = forms::show<Trxfat>();
        button(w, "Cmd_ric")->click();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.last().contains(c.message)) << boxes.last().toStdString();
        if (c.ran)
            expectDone(w);
        else
            expectReady(w);
        EXPECT_TRUE(QDir(native("\\programmi\\plano")).entryList(QDir::Files).isEmpty());
        // The window is unloaded and settled so the next case gets a fresh one from forms::show.
        w->unloadMe();
        settle();
    }
}

TEST_F(TrxfatTest, MenuEntryOpensTheWindow) {
    Main* m = forms::show<Main>();
    ASSERT_TRUE(m);
    // The menu entry is looked up by its action name and must be enabled.
    QAction* entry = m->action("ricr_fat");
    ASSERT_TRUE(entry && entry->isEnabled());
    EXPECT_EQ(entry->text(), "Ricreo fattura Ultimo Scarico");
    entry->trigger();
    Trxfat* w = forms::instance<Trxfat>();
    ASSERT_TRUE(w && w->isVisible());
    // it repaints itself and loads no other download window
    button(w, "Cmd_ric")->click();
    // The click runs the conversion in this window and does not open the TrxLis window.
    EXPECT_FALSE(forms::loadedWindow("TrxLis"));
    EXPECT_EQ(readFile(importFile()), expectedImportFile());
}

}  // namespace
