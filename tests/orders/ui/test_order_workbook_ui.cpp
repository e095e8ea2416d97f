// The order editor's "Esporta" and the workbook import window, against a real FTP server.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "common/ui/forms.h"
#include "orders/orders_fixture.h"
#include "orders/orderworkbook.h"
#include "orders/promotionprint.h"
#include "orders/ui/lis06b.h"
#include "orders/ui/ord02.h"
#include "platform/ftp.h"
#include "platform/printer.h"
#include "platform/settings.h"
#include "support/ftpserver.h"
#include "support/xlsx.h"

using namespace orders;
using orders_test::OrdersTest;
using platform::Key;
using platform::Settings;

namespace {

class WorkbookWindowsTest : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        // 42 is the invoice number that names the workbook: the tests expect it locally as
        // orderWorkbookPath(42) and on the server as "000042ordexc.xlsx", the number padded to six
        // digits.
        ctx().w_codfat = 42;
        // The pack size and price given here match the values orderOf writes on the lines of
        // article 100, so lines and article agree.
        article({.codart = 100,
                 .desart = "PASTA DI SEMOLA",
                 .imbart = 12.0,
                 .przart = 1.2345,
                 .ivart = 4});
        article({.codart = 200,
                 .desart = "OLIO EXTRAVERGINE",
                 .imbart = 6.0,
                 .przart = 5.5,
                 .ivart = 10});
        // The import window lists this folder. The round-trip test counts the template among its
        // files, so the folder must exist before the template is written.
        QDir().mkpath(native("\\omba"));
        // The template gets a single sheet, "Foglio1", with column C set 35 wide. The export fills
        // this sheet, and it is the sheet the tests read back with readXlsx.
        testing_go::makeXlsx(
            orderWorkbookTemplate(),
            {{"sheets",
              QJsonArray{QJsonObject{{"name", "Foglio1"}, {"widths", QJsonObject{{"C", 35}}}}}}});
        // If the temporary server folder could not be made, the ASSERT ends SetUp before any
        // server is started.
        ASSERT_TRUE(server.isValid());
        // "excel" matches the SoftwareWorkbookFolder "/excel" set below. The server root is the
        // temporary folder, so remote("f") is the on-disk path of an uploaded "f".
        QDir(server.path()).mkpath("excel");
        startServer();
        // These credentials equal those that startServer hands to ftpd. A failure test changes one
        // of them and then puts it back.
        Settings::setValue(Key::SoftwareHost, "127.0.0.1");
        Settings::setValue(Key::SoftwareUser, "negozio");
        Settings::setValue(Key::SoftwarePassword, "segreto");
        Settings::setValue(Key::SoftwareWorkbookFolder, "/excel");
        // Bounds how long a connection that goes nowhere can hold up a test.
        Settings::setValue(Key::FtpConnectTimeout, 5);
        // The viewer is a script that writes down what it was asked to show.
        writeFile(root() + "/viewer.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.log\"\n");
        // Owner read and execute only, so the viewer can be run. The script writes each argument
        // on its own line into viewer.sh.log beside itself.
        QFile::setPermissions(root() + "/viewer.sh",
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // The setting carries an argument after the program. The first test checks that the saved
        // file's path is passed after "--nuova-finestra".
        Settings::setValue(Key::WorkbookViewer, root() + "/viewer.sh --nuova-finestra");
    }
    // Stops any running server first, so only one serves the folder. Each start may pick a new
    // port, so the port is stored in the settings again. An ASSERT in this void helper returns
    // only from the helper, not from the calling test.
    void startServer(const QStringList& extra = {}) {
        ftpd.stop();
        const quint16 port = ftpd.start(server.path(), "negozio", "segreto", extra);
        ASSERT_NE(port, 0);
        Settings::setValue(Key::SoftwarePort, port);
    }
    // The on-disk path of a file in the server's workbook folder, used to see what an upload left
    // behind.
    QString remote(const QString& name) const { return server.filePath("excel/" + name); }

    // An order of `n` lines of articles 100 and 200 in turn.
    OrderKey orderOf(int numero, int n) const {
        // Lines alternate by parity. For example, i=1 gives article 100, EAN "00123456789"+"01" =
        // "0012345678901", quantity 1 and 12 colli, and i=2 gives article 200, quantity 2 and 12
        // colli.
        const OrderKey k = header(2026, numero);
        for (int i = 1; i <= n; ++i)
            line(2026, numero,
                 {.bns = i,
                  .articoli = i % 2 ? 100 : 200,
                  .descrizione = i % 2 ? "PASTA DI SEMOLA" : "OLIO EXTRAVERGINE",
                  .eanrig = QString("00123456789%1").arg(i, 2, 10, QChar('0')),
                  .imballo = i % 2 ? 12.0 : 6.0,
                  .prezzo = i % 2 ? 1.2345 : 5.5,
                  .quantita = double(i),
                  .colli = double(i) * (i % 2 ? 12 : 6),
                  .totrig = 1});
        return k;
    }
    // Year, number and a fixed date go into the shared context before ord02::open(), so the editor
    // opens on that order.
    ord02* openEditor(const OrderKey& k) {
        ctx().w_anno = k.anno;
        ctx().w_numero = k.numero;
        ctx().w_data = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
        return ord02::open();
    }
    template <class T>
    static T* child(QWidget* w, const char* name) {
        // A null parent gives nullptr. EXPECT rather than ASSERT lets a missing widget be reported
        // by name without ending the test.
        T* c = w ? w->findChild<T*>(name) : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void click(QWidget* w, const char* name) {
        QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
    }
    lis06b* openImport() {
        // The window is opened by its form name, and the loaded instance is then fetched by type.
        forms::showWindow("lis06b");
        return forms::instance<lis06b>();
    }

    // The folder the FTP server serves. It lives as long as the fixture and is removed with it.
    QTemporaryDir server;
    testing_go::FtpServer ftpd;
};

TEST_F(WorkbookWindowsTest, EsportaSendsEveryLineOfTheOrderAndClosesTheEditor) {
    const OrderKey k = orderOf(1, 25);
    ord02* e = openEditor(k);
    ASSERT_TRUE(e);
    click(e, "Command3");  // the second page: the export still takes every line
    ASSERT_TRUE(child<QPushButton>(e, "Command9")->isEnabled());
    click(e, "Command9");
    // Lets queued events run, so the message boxes and the closing of the editor have happened
    // before anything is checked.
    testing_go::settle();

    // Two boxes: the confirmation, then the result. With no answer set, the confirmation goes on
    // to the send.
    ASSERT_EQ(boxes.shown().size(), 2);
    const msg::Request ask = boxes.shown()[0];
    EXPECT_EQ(ask.text, "Sei sicuro di voler trasmettere l'ordine ?");
    EXPECT_EQ(ask.title, "Tuvo");
    EXPECT_EQ(ask.icon, msg::Icon::None);
    EXPECT_EQ(ask.buttons, msg::Buttons::YesNo);
    EXPECT_EQ(ask.defaultButton, 1);
    EXPECT_EQ(boxes.shown()[1].text, "FILE INVIATO CON SUCCESSO");
    EXPECT_EQ(boxes.shown()[1].title, "Tuvo");
    EXPECT_EQ(boxes.shown()[1].icon, msg::Icon::Information);
    // On success the editor unloads itself and records w_ftp_esito 1.
    EXPECT_FALSE(forms::isLoaded<ord02>());
    EXPECT_EQ(ctx().w_ftp_esito, 1);

    const QString local = orderWorkbookPath(42);
    // The upload is byte-identical to the workbook saved locally.
    EXPECT_EQ(readFile(remote("000042ordexc.xlsx")), readFile(local));
    const QJsonArray rows = testing_go::readXlsx(local, "Foglio1")["rows"].toArray();
    // All 25 lines are present even though the editor was showing its second page.
    ASSERT_EQ(rows.size(), 25);
    EXPECT_EQ(rows[0].toArray(), (QJsonArray{100, "0012345678901", "PASTA DI SEMOLA", 1.2345, 1}));
    EXPECT_EQ(rows[24].toArray(),
              (QJsonArray{100, "0012345678925", "PASTA DI SEMOLA", 1.2345, 25}));

    // The viewer was handed the saved file, after its own arguments.
    QString shown;
    // The viewer runs as a separate process, so its log appears later. This polls up to 100 × 50
    // ms, about 5 s.
    for (int i = 0; i < 100 && shown.isEmpty(); ++i) {
        QTest::qWait(50);
        shown = QString::fromUtf8(readFile(root() + "/viewer.sh.log"));
    }
    EXPECT_EQ(shown, "--nuova-finestra\n" + local + "\n");
}

TEST_F(WorkbookWindowsTest, AFailedSendSaysSoAndWhyAndKeepsTheEditorOpen) {
    const OrderKey k = orderOf(1, 3);
    // An empty viewer setting, so no viewer process is started during these cases.
    Settings::setValue(Key::WorkbookViewer, "");
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString text, title, reason;
    };
    // Each case breaks one thing. Only the refused login shows a different title and a connection
    // headline instead of the send one.
    const Case cases[] = {
        {"refused login", [] { Settings::setValue(Key::SoftwarePassword, "sbagliata"); },
         "ATTENZIONE !!! CONNESSIONE NON DISPONIBILE ....", "Plano",
         "il server non ha accettato l'utente o la password"},
        {"missing folder", [] { Settings::setValue(Key::SoftwareWorkbookFolder, "/manca"); },
         "ATTENZIONE !!! Invio file non riuscito ....", "Tuvo",
         "Impossibile entrare nella cartella remota \"/manca\": la cartella o il file non esiste"},
        {"read-only folder",
         [this] {
             // Restarts the server with this case's permission list, the read-only folder. It
             // stays in force until the restart after the loop.
             startServer({"--perm", "elr"});
         },
         "ATTENZIONE !!! Invio file non riuscito ....", "Tuvo",
         "Impossibile inviare \"000042ordexc.xlsx\": il server ha rifiutato il file inviato"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        boxes.clear();
        ord02* e = openEditor(k);
        ASSERT_TRUE(e);
        click(e, "Command9");
        testing_go::settle();
        ASSERT_EQ(boxes.shown().size(), 2);
        const QString text = boxes.shown()[1].text;
        // The message is the headline, a newline, then the reason.
        EXPECT_TRUE(text.startsWith(c.text + "\n")) << text.toStdString();
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        // Neither the wrong password nor the right one may appear in what the clerk reads.
        EXPECT_FALSE(text.contains("sbagliata") || text.contains("segreto")) << text.toStdString();
        EXPECT_EQ(boxes.shown()[1].title, c.title);
        EXPECT_EQ(boxes.shown()[1].icon, msg::Icon::Critical);
        EXPECT_TRUE(forms::isLoaded<ord02>());
        // A failed send leaves no file under the final name on the server.
        EXPECT_FALSE(QFileInfo::exists(remote("000042ordexc.xlsx")));
        // Restored after every case, so each later case fails only for its own reason.
        Settings::setValue(Key::SoftwarePassword, "segreto");
        Settings::setValue(Key::SoftwareWorkbookFolder, "/excel");
    }
    // "No": the workbook is written, nothing is sent, nothing more is said.
    startServer();
    boxes.clear();
    // Uses the editor still loaded by the failure cases. On "No" only the question is shown, and
    // the server folder stays without the workbook.
    boxes.answer(msg::Answer::No);
    click(forms::instance<ord02>(), "Command9");
    testing_go::settle();
    EXPECT_EQ(boxes.texts(), QStringList{"Sei sicuro di voler trasmettere l'ordine ?"});
    EXPECT_TRUE(QFileInfo::exists(orderWorkbookPath(42)));
    EXPECT_FALSE(QFileInfo::exists(remote("000042ordexc.xlsx")));
}

// What the workbook folder holds after "Esporta" over an earlier workbook, and what the clerk
// reads, for the rights an account may have.
TEST_F(WorkbookWindowsTest, EachAccountGetsTheWholeWorkbookOrKeepsTheEarlierOne) {
    const OrderKey k = orderOf(1, 3);
    Settings::setValue(Key::WorkbookViewer, "");
    const QString name = "000042ordexc.xlsx";
    // The temporary name is the final name with kPartialSuffix appended. The "store only" row
    // shows it left on the server when the account may not delete.
    const QString part = name + platform::kPartialSuffix;
    struct Row {
        const char* account;
        QStringList args;
        bool sent;
        QStringList held;
        // Set only for a row where the send fails but a cut-short copy of the new workbook remains
        // under the final name.
        bool startKept = false;  // the server keeps the start of the new workbook as `name`
    };
    // For each row: the server options, whether the send succeeds, and the sorted listing of the
    // folder afterwards. For example, "store only" still ends with the whole workbook as `name`,
    // plus the temporary file it could not delete.
    const Row rows[] = {
        {"full rights", {}, true, {name}},
        {"store only", {"--perm", "elrw"}, true, {name, part}},  // it may not delete the temporary
        {"renames, but not over a file", {"--no-rename-over"}, true, {name}},
        {"refuses the temporary name", {"--refuse-part"}, true, {name}},
        {"store refused", {"--perm", "elr"}, false, {name}},
        {"neither renames nor deletes, refuses the temporary name, its store cut",
         {"--perm", "elrw", "--refuse-part", "--cut-direct"},
         false,
         {name},
         true},
    };
    // When a send fails and nothing partial is kept, the final name must still hold exactly these
    // bytes.
    const QByteArray earlier = "un foglio precedente";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.account);
        // The folder is emptied and reseeded for each row, so one account's leftovers do not show
        // in the next listing.
        QDir(server.filePath("excel")).removeRecursively();
        QDir(server.path()).mkpath("excel");
        writeFile(remote(name), earlier);
        startServer(r.args);
        boxes.clear();
        ord02* e = openEditor(k);
        ASSERT_TRUE(e);
        click(e, "Command9");
        testing_go::settle();
        ASSERT_EQ(boxes.shown().size(), 2);
        // entryList sorts by name, so `name` comes before `part`, which only extends it.
        EXPECT_EQ(QDir(server.filePath("excel")).entryList(QDir::Files), r.held);
        if (r.sent) {
            EXPECT_EQ(boxes.last(), "FILE INVIATO CON SUCCESSO");
            EXPECT_EQ(readFile(remote(name)), readFile(orderWorkbookPath(42)));
            EXPECT_FALSE(forms::isLoaded<ord02>());
        } else {
            EXPECT_TRUE(
                boxes.last().startsWith("ATTENZIONE !!! Invio file non riuscito ....\n"
                                        "Impossibile inviare \"" +
                                        name + "\": il "))
                << boxes.last().toStdString();
            // The warning about a leftover part appears exactly when the row expects the start of
            // the workbook to be kept.
            EXPECT_EQ(boxes.last().endsWith("\nSul server può essere rimasta una parte del file "
                                            "con il nome \"" +
                                            name + "\": inviarlo di nuovo."),
                      r.startKept)
                << boxes.last().toStdString();
            const QByteArray kept = readFile(remote(name));
            if (r.startKept) {
                const QByteArray workbook = readFile(orderWorkbookPath(42));
                // What is kept is a non-empty, strictly shorter prefix of the local workbook.
                EXPECT_TRUE(!kept.isEmpty() && kept.size() < workbook.size() &&
                            workbook.startsWith(kept));
            } else {
                EXPECT_EQ(kept, earlier);
            }
            // A failed send leaves the editor open, so it is unloaded before the next row opens
            // one.
            forms::unload<ord02>();
            testing_go::settle();
        }
    }
}

TEST_F(WorkbookWindowsTest, AnExportedOrderComesBackAsANewOrderThroughTheServer) {
    const OrderKey sent = orderOf(1, 4);
    ord02* e = openEditor(sent);
    ASSERT_TRUE(e);
    click(e, "Command9");
    testing_go::settle();
    ASSERT_EQ(boxes.last(), "FILE INVIATO CON SUCCESSO");
    // With the local copy removed, the listed workbook can only have come from the server. The
    // older "000042vecchio.xlsx" is not in the list afterwards.
    QFile::remove(orderWorkbookPath(42));
    writeFile(native("\\omba\\000042vecchio.xlsx"), "an older workbook");
    boxes.clear();

    lis06b* w = openImport();
    ASSERT_TRUE(w);
    EXPECT_EQ(child<QLabel>(w, "Label3")->text(), "Files ricevuti.....");
    // The window opens with the row range 1 to 2000 and "nuovo" selected.
    EXPECT_EQ(child<QLineEdit>(w, "inizw")->text(), "1");
    EXPECT_EQ(child<QLineEdit>(w, "finew")->text(), "2000");
    EXPECT_TRUE(child<QRadioButton>(w, "nuovo")->isChecked());
    QListWidget* files = child<QListWidget>(w, "File1");
    ASSERT_EQ(files->count(), 2);  // the template lives in omba too
    EXPECT_EQ(files->item(0)->text(), "000042ordexc.xlsx");
    EXPECT_EQ(files->item(1)->text(), "origine.xlsx");
    // Clicking an item copies its name into numfatw, the name the import uses.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                      files->visualItemRect(files->item(0)).center());
    EXPECT_EQ(child<QLineEdit>(w, "numfatw")->text(), "000042ordexc.xlsx");
    click(w, "Command4");

    // Order 1 already exists, so the import creates order 2 of the same year.
    const OrderKey back{2026, 2};
    EXPECT_EQ(boxes.texts(),
              QStringList{"Importazione terminata nell'ordine 2 dell'anno 2026.\nRighe importate: "
                          "4\nRighe scartate: 0"});
    EXPECT_EQ(ctx().w_anno, 2026);
    EXPECT_EQ(ctx().w_numero, 2);
    // Matches the two lines written: four rows with two articles.
    EXPECT_EQ(ctx().w_ultimariga, 2);
    // artw shows the number of rows read, 4, and c3w the description of the last one, row 4,
    // article 200.
    EXPECT_EQ(child<QLineEdit>(w, "artw")->text(), "4");
    EXPECT_EQ(child<QLineEdit>(w, "c3w")->text(), "OLIO EXTRAVERGINE");
    const QVector<Line> lines = readLines(*db, back);
    ASSERT_EQ(lines.size(), 2);  // two articles, their packs summed
    EXPECT_EQ(lines[0].articoli, 100);
    EXPECT_EQ(lines[0].quantita, 4.0);  // 1 + 3
    EXPECT_EQ(lines[0].eanrig, "0012345678901");
    EXPECT_EQ(lines[1].articoli, 200);
    EXPECT_EQ(lines[1].quantita, 6.0);  // 2 + 4
    EXPECT_EQ(lines[1].unitam, "CT");

    // "Aggiunge a ultimo" adds the same rows to that order.
    boxes.clear();
    // "aggiunge" adds the same four rows to order 2 without a new header. Article 100 becomes 4 +
    // 4 = 8, and the year still has two headers, orders 1 and 2.
    child<QRadioButton>(w, "aggiunge")->setChecked(true);
    click(w, "Command4");
    EXPECT_EQ(readLines(*db, back).value(0).quantita, 8.0);
    EXPECT_EQ(count("SELECT count(*) FROM testa WHERE anno = 2026"), 2);

    // the plain template holds no row: the count says so, not the last import's
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                      files->visualItemRect(files->item(1)).center());
    click(w, "Command4");
    EXPECT_EQ(child<QLineEdit>(w, "artw")->text(), "0");
    EXPECT_EQ(child<QLineEdit>(w, "c3w")->text(), "");
}

TEST_F(WorkbookWindowsTest, TheLoadStatusSaysWhatTheServerGave) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString status;
    };
    // No workbook was exported in this test, so the download fails, and the status quotes the
    // server's reply.
    const Case cases[] = {
        {"no workbook on the server", [] {},
         "Non ci sono documenti da scaricare.Riprovare più tardi....\nImpossibile scaricare "
         "\"000042ordexc.xlsx\": il file non esiste sul server (risposta del server: 550 "
         "/excel/000042ordexc.xlsx is not retrievable.)"},
        {"refused login", [] { Settings::setValue(Key::SoftwarePassword, "sbagliata"); },
         "Connessione al server non riuscita.Rprovare più tardi....\nImpossibile collegarsi al "
         "server 127.0.0.1:" +
             Settings::text(Key::SoftwarePort) +
             ": il server non ha accettato l'utente o la password (risposta del server: 530 "
             "Authentication failed.)"},
        {"no host", [] { Settings::setValue(Key::SoftwareHost, ""); },
         "Manca l'impostazione software/host nel file " + Settings::path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        lis06b* w = openImport();
        ASSERT_TRUE(w);
        EXPECT_EQ(child<QLabel>(w, "Label3")->text().toStdString(), c.status.toStdString());
        // Unloading makes the next case open a new window, which loads again with the new
        // settings.
        forms::unload<lis06b>();
        testing_go::settle();
    }
    // Each outcome is shown only in the status label, never in a message box.
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(WorkbookWindowsTest, TypedNamesStayInsideOmbaForImportAndDeletion) {
    // An empty host keeps the window from reaching any server while names are tested.
    Settings::setValue(Key::SoftwareHost, "");
    writeFile(root() + "/x", "outside omba");
    writeFile(native("\\omba\\dati.xlsx"), "inside");
    lis06b* w = openImport();
    ASSERT_TRUE(w);
    QLineEdit* name = child<QLineEdit>(w, "numfatw");
    // A Windows parent path, an absolute path and a POSIX parent path. Import and deletion refuse
    // each with the same message naming the omba folder.
    for (const QString& typed : {QString("..\\x"), QString("/etc/x"), QString("../x")}) {
        SCOPED_TRACE(typed.toStdString());
        const QString refused =
            QString("ATTENZIONE !!!! \"%1\" non è il nome di un file della cartella %2 ...")
                .arg(typed, native("\\omba"));
        name->setText(typed);
        boxes.clear();
        click(w, "Command4");
        EXPECT_EQ(boxes.texts(), QStringList{refused});
        boxes.clear();
        // The deletion is confirmed with Yes, so the refusal comes after the question, and the
        // file outside omba stays intact.
        boxes.answer(msg::Answer::Yes);
        click(w, "Command3");
        EXPECT_EQ(
            boxes.texts(),
            (QStringList{"Attenzione  !!  Sei sicuro di voler Eliminare il file selezionato ?",
                         refused}));
        EXPECT_EQ(readFile(root() + "/x"), "outside omba");
    }
    // Refused imports created no order header.
    EXPECT_EQ(count("SELECT count(*) FROM testa"), 0);

    // The checks of "Importa" and "Elimina file", then a deletion.
    boxes.clear();
    // An end row of "x" is refused, then an empty file name, then, after the confirmation, a
    // deletion with no file chosen.
    child<QLineEdit>(w, "finew")->setText("x");
    click(w, "Command4");
    child<QLineEdit>(w, "finew")->setText("2000");
    name->clear();
    click(w, "Command4");
    boxes.answer(msg::Answer::Yes);
    click(w, "Command3");
    EXPECT_EQ(boxes.texts(),
              (QStringList{"ATTENZIONE !!!! Inserire il numero della riga finale da elaborare ...",
                           "ATTENZIONE !!!! Non è stato selezionato un file da elaborare ...",
                           "Attenzione  !!  Sei sicuro di voler Eliminare il file selezionato ?",
                           "Attenzione !!! Devi prima selezionare il file ..."}));
    EXPECT_EQ(boxes.shown().last().buttons, msg::Buttons::YesNo);
    // The deletion question defaults to button 2, where the export question uses 1.
    EXPECT_EQ(boxes.shown()[2].defaultButton, 2);
    EXPECT_EQ(boxes.shown()[2].title, "Elimina file");

    boxes.clear();
    // "DATI.xlsx" deletes dati.xlsx, so the name is matched regardless of case. The name field is
    // cleared, and the list keeps only the template.
    name->setText("DATI.xlsx");
    boxes.answer(msg::Answer::Yes);
    click(w, "Command3");
    EXPECT_FALSE(QFileInfo::exists(native("\\omba\\dati.xlsx")));
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(child<QListWidget>(w, "File1")->count(), 1);
}

}  // namespace

namespace {

class PromotionPrintWindowTest : public OrdersTest {};

TEST_F(PromotionPrintWindowTest, For3PrintsTheNamedWorkbookOfThePromotionFolder) {
    // The promotion folder sits under the test root.
    const QString folder = orders::promotionWorkbookFolder();
    EXPECT_EQ(folder, root() + "/velt/promozioni");
    QDir().mkpath(folder);
    // The second row's cells give the code 1234, the description, the value 4 that comes back as
    // w_iva "04", and an EAN. The first row holds the text printed first.
    testing_go::makeXlsx(
        folder + "/marzo.xlsx",
        {{"sheets", QJsonArray{QJsonObject{
                        {"name", "Promozione"},
                        {"cells", QJsonArray{QJsonArray{1, 1, "Volantino"}, QJsonArray{2, 2, 1234},
                                             QJsonArray{2, 3, "CAFFE"}, QJsonArray{2, 5, 4},
                                             QJsonArray{2, 10, "8001234567890"}}}}}}});
    forms::show<lis06b>();
    lis06b* w = forms::instance<lis06b>();
    ASSERT_TRUE(w);
    QLineEdit* name = w->findChild<QLineEdit*>("numfatw");
    // A parent-folder name is refused, and the message names the promotion folder.
    name->setText("../marzo.xlsx");
    w->for3();
    EXPECT_EQ(
        boxes.last(),
        QString("ATTENZIONE !!!! \"../marzo.xlsx\" non è il nome di un file della cartella %1 ...")
            .arg(folder));

    name->setText("marzo.xlsx");
    // With an end row of 3, one page is printed, and the window's fields and the context take the
    // values of the cells.
    w->findChild<QLineEdit*>("finew")->setText("3");
    w->for3();
    const platform::PrintDocument& doc = platform::PrintJob::lastFinished();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.texts().first(), "Volantino");
    EXPECT_TRUE(doc.texts().contains(" 1234 "));
    EXPECT_TRUE(doc.texts().contains("8001234567890"));
    EXPECT_EQ(w->findChild<QLineEdit*>("c1w")->text(), "1234");
    EXPECT_EQ(w->findChild<QLineEdit*>("c3w")->text(), "CAFFE");
    EXPECT_EQ(ctx().w_codart, 1234);
    EXPECT_EQ(ctx().w_iva, "04");
    EXPECT_EQ(ctx().w_ean, "2001234000000");

    QString code = "9638507";
    // The results of both encoders are pinned for a seven-digit code: ean8 gives this string, and
    // ean13 gives an empty one.
    EXPECT_EQ(w->ean8(code), ":JGDI*fahe+");
    EXPECT_EQ(w->ean13(code), "");
}

}  // namespace
