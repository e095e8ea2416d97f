// The transmission window's order form (to PDF and for manual sending), its order mail and the
// desktop mail client: the log each writes, the files made and removed, and the buttons.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>

#include "common/clock.h"
#include "common/context.h"
#include "common/db.h"
#include "common/ui/forms.h"
#include "orders/orderstore.h"
#include "platform/printer.h"
#include "platform/settings.h"
#include "shell/secret.h"
#include "support/fixture.h"
#include "support/smtpserver.h"
#include "transmission/ui/trxord.h"

using platform::Key;
using platform::PrintJob;
using platform::Settings;

namespace {

class TrxordDocumentTest : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        // Fixes the clock, so every log line carries the one stamp that stamped() adds and the
        // created-message reports an elapsed time of 0 seconds.
        clock_::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 30, 5)));
        PrintJob::resetPrinter();
        PrintJob::setCapture(false);
        auto d = db::main();
        ASSERT_TRUE(d);
        db = *d;
        // The mail password is stored through shell::secret::protect; the mail test expects the
        // sink to accept the unprotected value and the log never to show it.
        ASSERT_TRUE(db->exec(
            "INSERT INTO clienti (codcliente, dsccliente, indirizzo, citta, distri, postad, "
            "postam, "
            "passm) VALUES (1, 'MARKET ROSSI', 'VIA ROMA 1', 'MILANO', 'AG01', 'cedi@example.it', "
            "'negozio@example.it', ?)",
            {*shell::secret::protect("s3gr3t0")}));
        // Site 2 of customer 1 has its own billing code 777, which the header uses in place of the
        // store's 123 when w_codsede is 2.
        ASSERT_TRUE(
            db->exec("INSERT INTO sedi (codcliente, codsede, dscsede, codfat) VALUES (1, "
                     "2, 'MAGAZZINO NORD', '777')"));
        orders::Header h;
        h.anno = 2026;
        h.dataor = QDate(2026, 3, 2);
        // Seven headers make orders 5 and 7 exist; only 7 gets lines below, so 5 is the order
        // without lines.
        for (int i = 0; i < 7; ++i) ASSERT_TRUE(orders::createOrder(*db, h));
        QVector<orders::Line> lines;
        for (int i = 1; i <= 3; ++i) {
            orders::Line l;
            l.descrizione = QString("ARTICOLO %1").arg(i);
            l.quantita = i;
            l.unitam = "CT";
            lines << l;
        }
        ASSERT_TRUE(orders::appendLines(*db, {2026, 7}, lines));
        ModuleContext& c = ctx();
        c.drive = "c:";
        c.w_codfat = 123;
        c.w_dsccliente = "MARKET ROSSI";
        // w_codsede 0 means no site, and w_cedi 0 makes unico delete pending ord*.* files first;
        // the first two tests set each mode.
        c.w_codsede = 0;
        c.w_cedi = 0;
        // Expected name: the prefix, then w_codfat 123 padded to six digits (000123), then order 7
        // padded to five (00007).
        pdf = native("\\omba\\ORD00012300007.pdf");
    }
    void TearDown() override {
        PrintJob::resetPrinter();
        RootTest::TearDown();
    }

    // Puts the order key and date into the shared context before the window opens; if no trxord
    // comes back, a failed expectation is recorded and null is returned.
    trxord* showFor(qint32 numero) {
        ctx().w_anno = 2026;
        ctx().w_numero = numero;
        ctx().w_data = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
        auto* w = qobject_cast<trxord*>(forms::showWindow("trxord"));
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Reports the widget name on failure, so a lookup of a renamed widget shows which one broke.
    template <class T>
    static T* child(trxord* w, const char* name) {
        T* c = w->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // The log is joined with CRLF; an empty log gives an empty list, where split would give one
    // empty string.
    QStringList logLines(trxord* w) const {
        return w->statusLog().isEmpty() ? QStringList() : w->statusLog().split("\r\n");
    }
    // Builds the expected lines by adding the fixed clock's time in the log's own format.
    static QStringList stamped(const QStringList& lines) {
        QStringList out;
        for (const QString& l : lines) out << "09:30:05: " + l;
        return out;
    }
    // Returns the first text of the last finished print job that starts with "Cliente: ", or an
    // empty string if there is none.
    QString headerCode() const {
        for (const QString& t : PrintJob::lastFinished().texts())
            if (t.startsWith("Cliente: ")) return t;
        return {};
    }

    std::optional<platform::Database> db;
    QString pdf;
};

TEST_F(TrxordDocumentTest, TheFormBecomesThePdfOfTheFileBoxAfterThePendingFilesGo) {
    writeFile(native("\\omba\\ordini.dat"), "vecchio ordine");
    writeFile(native("\\omba\\ORD1.TXT"), "altro");
    writeFile(native("\\omba\\dati.db.keep"), "x");
    trxord* w = showFor(7);
    // unico runs the automatic path: clean-up, then the PDF, then the buttons.
    w->unico();
    EXPECT_EQ(logLines(w), stamped({"Controllo cartella Ordini  c:\\omba\\ord*.*",
                                    "Cancello Ordine vecchio  c:\\omba\\ord*.*",
                                    "Programma pronto per eseguire le operazioni desiderate",
                                    "Start creazione  pdf ...", "Imposto il file  ",
                                    "sono all'inizio  ", "ho stampato gli articoli  ",
                                    "La stampa è stata terminata ... sto chiudendo il pdf ...",
                                    "\"" + pdf + "\" was created! (0 seconds)",
                                    "File creato   e pronto per essere inviato ..."}));
    EXPECT_EQ(child<QLineEdit>(w, "nomefile")->text(), pdf);  // the real file
    EXPECT_TRUE(readFile(pdf).startsWith("%PDF"));
    // The ord*.* pattern matches without regard to case, so ordini.dat and ORD1.TXT go, while
    // dati.db.keep stays.
    EXPECT_FALSE(QFile::exists(native("\\omba\\ordini.dat")));
    EXPECT_FALSE(QFile::exists(native("\\omba\\ORD1.TXT")));
    EXPECT_TRUE(QFile::exists(native("\\omba\\dati.db.keep")));
    // Once the file exists, Command1 is disabled and hidden, and both sending buttons are enabled.
    EXPECT_FALSE(child<QPushButton>(w, "Command1")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "Command1")->isHidden());
    EXPECT_TRUE(child<QPushButton>(w, "Command3")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "Command2")->isEnabled());
    // The header holds codfat 123 as six digits and the customer's distri code.
    EXPECT_EQ(headerCode(), "Cliente: 000123 Ag. AG01");
    // unico also looks up the customer and leaves its code and distri in the context.
    EXPECT_EQ(ctx().w_codcliente, 1);
    EXPECT_EQ(ctx().w_distri, "AG01");
    // No message box may appear; on failure the last one is printed.
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.last().toStdString();
}

TEST_F(TrxordDocumentTest, AStoreWithoutCleanUpKeepsItsPendingFilesAndAnOlderPdfIsReplaced) {
    // w_cedi 1 skips the clean-up step, so the pending file survives.
    ctx().w_cedi = 1;
    writeFile(native("\\omba\\ordini.dat"), "vecchio ordine");
    // A PDF already at that path is overwritten, which the %PDF header shows.
    writeFile(pdf, "un pdf di ieri");
    trxord* w = showFor(7);
    w->unico();
    EXPECT_FALSE(w->statusLog().contains("Controllo cartella"));
    EXPECT_TRUE(QFile::exists(native("\\omba\\ordini.dat")));
    EXPECT_TRUE(readFile(pdf).startsWith("%PDF"));
    EXPECT_TRUE(w->statusLog().endsWith("File creato   e pronto per essere inviato ..."));
}

TEST_F(TrxordDocumentTest, TheSiteCodeHoldsForItsOwnDocumentOnly) {
    ctx().w_cedi = 1;
    ctx().w_codsede = 2;
    ctx().w_dscsede = "   MAGAZZINO NORD";
    trxord* w = showFor(7);
    w->unico();
    // With site 2 the printed code becomes 000777, but w_codfat keeps 123 and the site code goes
    // to w_codfat_sede.
    EXPECT_EQ(headerCode(), "Cliente: 000777 Ag. AG01");
    EXPECT_EQ(ctx().w_codfat, 123);
    EXPECT_EQ(ctx().w_codfat_sede, 777);
    EXPECT_EQ(ctx().w_dscsede.trimmed(), "MAGAZZINO NORD");
    // The site name is printed trimmed and left-justified to 35 characters.
    EXPECT_TRUE(
        PrintJob::lastFinished().texts().contains(QString("MAGAZZINO NORD").leftJustified(35)));

    // the next order has no site: the store's code again, and the printer is not started twice
    ctx().w_codsede = 0;
    ctx().w_dscsede = "";
    w->unico();
    EXPECT_EQ(headerCode(), "Cliente: 000123 Ag. AG01");
    // Two runs on one window report "Programma pronto" once, so the printer is set up only the
    // first time.
    EXPECT_EQ(w->statusLog().count("Programma pronto"), 1);
    // The file name still follows w_codfat, not the site code.
    EXPECT_EQ(child<QLineEdit>(w, "nomefile")->text(), pdf);  // the real file
}

TEST_F(TrxordDocumentTest, NothingIsPrintedForAnEmptyOrderOrABadDeliveryDate) {
    writeFile(native("\\omba\\ordini.dat"), "vecchio ordine");
    // Order 5 has no lines: one box, an empty log, no clean-up even with w_cedi 0, and no PDF.
    trxord* w = showFor(5);
    w->unico();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.last().contains("non ha righe")) << boxes.last().toStdString();
    EXPECT_EQ(w->statusLog(), "");
    EXPECT_TRUE(QFile::exists(native("\\omba\\ordini.dat")));
    EXPECT_FALSE(QFile::exists(native("\\omba\\ORD00012300005.pdf")));
    EXPECT_TRUE(child<QPushButton>(w, "Command2")->isEnabled());

    // Unloading and settling let the next showFor open a fresh window.
    boxes.clear();
    forms::unloadWindow("trxord");
    testing_go::settle();
    w = showFor(7);
    // Day 32 and month 13 make unico stop with an information box before it logs anything or
    // enables Command1.
    child<QLineEdit>(w, "datcow")->setText("32/13/2026");
    w->unico();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.last(), "La data inserita non è corretta !!!");
    EXPECT_EQ(boxes.shown()[0].icon, msg::Icon::Information);
    EXPECT_EQ(w->statusLog(), "");
    EXPECT_FALSE(child<QPushButton>(w, "Command1")->isEnabled());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(TrxordDocumentTest, TheManualFormGoesToThePrintersOwnFolderAndClosesTheWindow) {
    QPointer<trxord> w = showFor(7);
    child<QLineEdit>(w, "nomefile")->setText("c:\\altrove\\nome.pdf");  // has no effect
    // sending mode "Manuale": the hidden button's click runs the manual form
    ctx().w_invio = 2;
    child<QPushButton>(w, "Command1")->click();
    // The manual path logs a shorter sequence than unico, without the ready or file-ready lines.
    const QStringList lines = logLines(w);
    EXPECT_EQ(lines, stamped({"Controllo cartella Ordini  c:\\omba\\ord*.*",
                              "Start creazione  pdf ...", "ho stampato gli articoli  ",
                              "La stampa è stata terminata ... sto chiudendo il pdf  "}));
    // The window closes after the click returns; settle lets that run, and the QPointer turns
    // null.
    testing_go::settle();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(forms::loadedWindow("trxord"), nullptr);
    // The test cannot know the name chosen, so it expects exactly one PDF in the printer folder.
    const QStringList made = QDir(native("\\stampe")).entryList({"*.pdf"}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(readFile(QDir(native("\\stampe")).filePath(made[0])).startsWith("%PDF"));
    EXPECT_FALSE(QFile::exists(native("\\altrove\\nome.pdf")));
    // The page footer appears once on the first page, at font size 10.
    int pageLines = 0;
    for (const auto& t : PrintJob::lastFinished().page(0).textItems()) {
        if (!t.text.startsWith("Pagina")) continue;
        ++pageLines;
        EXPECT_EQ(t.font.size, 10);
    }
    EXPECT_EQ(pageLines, 1);
}

TEST_F(TrxordDocumentTest, ThePdfTravelsByMailThroughTheLoopbackSink) {
    testing_go::SmtpServer sink;
    // The sink accepts only this user and password; a port of 0 means it failed to start.
    const quint16 port = sink.start({}, "negozio@example.it", "s3gr3t0");
    ASSERT_NE(port, 0);
    Settings::setValue(Key::MailHost, "127.0.0.1");
    Settings::setValue(Key::MailPort, port);
    // A plain connection with no TLS, as the loopback sink expects.
    Settings::setValue(Key::MailTls, "none");
    ctx().w_cedi = 1;
    trxord* w = showFor(7);
    w->unico();
    // sendmail2 sends the file that unico put in the file box to the customer's postad address.
    w->sendmail2();
    EXPECT_TRUE(w->statusLog().endsWith(
        "09:30:05: L'ORDINE  E  STATO INVIATO AL SEGUENTE INDIRIZZO cedi@example.it"));
    const auto got = sink.received();
    ASSERT_EQ(got.size(), 1);
    // The attachment bytes must equal the PDF on disk.
    EXPECT_EQ(got[0].attachments.value(0), readFile(pdf));
    // A successful send marks the order header with fl3ts "T".
    EXPECT_EQ(orders::readHeader(*db, {2026, 7})->fl3ts, "T");
    EXPECT_FALSE(w->statusLog().contains("s3gr3t0"));
}

TEST_F(TrxordDocumentTest, TheMailClientGetsTheFileAsItsLastArgument) {
    const QString record = root() + "/args.txt";
    const QString script = root() + "/client.sh";
    // The script writes one argument per line to a temp file and then moves it, so the test never
    // reads a half-written record.
    writeFile(script, QString("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '%1.tmp'\n"
                              "mv '%1.tmp' '%1'\n")
                          .arg(record)
                          .toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ctx().w_cedi = 1;
    trxord* w = showFor(7);

    // Three failing setups, each logging one line: no setting, a client that does not exist, and a
    // real client with an empty file box.
    Settings::setValue(Key::ToolMailClient, "");
    w->tramite_out();
    Settings::setValue(Key::ToolMailClient, "/nessuno/client --attach");
    w->tramite_out();
    Settings::setValue(Key::ToolMailClient, script + " --attach");
    w->tramite_out();  // the file box is still empty
    EXPECT_EQ(logLines(w),
              stamped({"Manca l'impostazione tools/mail_client nel file " + Settings::path(),
                       "Il file /nessuno/client non esiste !!!", "Il file  non esiste !!!"}));

    w->unico();
    // After unico fills the file box, starting the client adds no log line.
    const qsizetype before = logLines(w).size();
    w->tramite_out();
    EXPECT_EQ(logLines(w).size(), before);  // a started client logs nothing
    // The client runs on its own, so the test polls up to 100 times 50 ms, five seconds in all,
    // for the record.
    for (int i = 0; i < 100 && !QFile::exists(record); ++i) QThread::msleep(50);
    // The PDF path comes after the configured arguments, as the last one.
    EXPECT_EQ(QString::fromUtf8(readFile(record)), "--attach\n" + pdf + "\n");
}

}  // namespace
