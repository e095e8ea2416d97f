// The transmission window: the order it shows and sends, its status log, and the upload of the
// order file to a real FTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "common/clock.h"
#include "common/context.h"
#include "common/db.h"
#include "common/ui/forms.h"
#include "orders/orderstore.h"
#include "platform/ftp.h"
#include "platform/settings.h"
#include "support/damage.h"
#include "support/fixture.h"
#include "support/ftpserver.h"

using platform::Key;
using platform::Settings;

namespace {

// The colon and digits make the password easy to find in any text, and the tests check that it
// never appears in a box or log.
const QString kPassword = QStringLiteral("pw:123456");
// Order 7 of 2026 as the centre gets it on 10/03/2026.
const QByteArray kGolden =
    "O0070020260310     80012345        0000500\r\n"
    "O00700202603108001234567890        0012000\r\n";

// The clock is fixed at 09:30:05 on 10 March 2026, which gives the log's time and datcow; orders 1
// to 7 of 2026 are dated 2 March, only 6 and 7 have lines, and 5 serves as an order without lines.
class TrxordTest : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        clock_::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 30, 5)));
        QString err;
        auto d = db::main(&err);
        ASSERT_TRUE(d) << err.toStdString();
        db = *d;
        ctx().drive = "c:";
        orders::Header h;
        h.anno = 2026;
        h.dataor = QDate(2026, 3, 2);
        for (int i = 0; i < 7; ++i) ASSERT_TRUE(orders::createOrder(*db, h));  // orders 1..7
        // The golden file shows 12 packs as 0012000 and 0.5 as 0000500, and the EAN 0000080012345
        // as 80012345 right-aligned.
        ASSERT_TRUE(orders::appendLines(
            *db, {2026, 7},
            {line("frutta", "8001234567890", 12), line("Bevande", "0000080012345", 0.5)}));
        ASSERT_TRUE(orders::appendLines(*db, {2026, 6}, {line("pane", "8009999999999", 1)}));
        // These settings are what the upload reads; the port is added by serve once the server is
        // running.
        Settings::setValue(Key::OrderHost, "127.0.0.1");
        Settings::setValue(Key::OrderUser, "123456");
        Settings::setValue(Key::OrderPassword, kPassword);
        Settings::setValue(Key::FtpConnectTimeout, 5);
        Settings::setValue(Key::FtpStallTimeout, 10);
    }

    static orders::Line line(const QString& group, const QString& ean, double packs) {
        orders::Line l;
        l.desgru = group;
        l.eanrig = ean;
        l.quantita = packs;
        l.descrizione = "ARTICOLO";
        return l;
    }

    void serve(const QStringList& extra = {}) {
        // The user matches the OrderUser setting.
        const quint16 port = server.start(served.path(), "123456", kPassword, extra);
        ASSERT_NE(port, 0);
        Settings::setValue(Key::OrderPort, port);
    }

    // The window takes its year, number and date from the context at the moment it is shown.
    Form* showFor(qint32 anno, qint32 numero) {
        ctx().w_anno = anno;
        ctx().w_numero = numero;
        ctx().w_data = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
        Form* w = forms::showWindow("trxord");
        EXPECT_NE(w, nullptr);
        return w;
    }
    template <class T>
    T* child(const char* name) {
        Form* w = forms::loadedWindow("trxord");
        T* c = w ? w->findChild<T*>(name) : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QString text(const char* box) { return child<QLineEdit>(box)->text(); }
    QString log() { return child<QPlainTextEdit>("txtStatus")->toPlainText(); }
    void send() { QTest::mouseClick(child<QPushButton>("Command3"), Qt::LeftButton); }

    std::optional<platform::Database> db;
    QTemporaryDir served;
    testing_go::FtpServer server;
};

TEST_F(TrxordTest, ShowsAndSendsTheOrderItWasShownForWhateverTheContextSaysLater) {
    serve();
    Form* w = showFor(2026, 7);
    EXPECT_EQ(w->windowTitle(), "Trasferimento ordine ");
    EXPECT_EQ(text("annow"), "2026");
    EXPECT_EQ(text("numerw"), "7");
    EXPECT_EQ(text("dataw"), "02/03/2026");
    EXPECT_EQ(text("datcow"), "10/03/2026");
    EXPECT_TRUE(child<QRadioButton>("uni")->isChecked());
    // Command1 is hidden in this window.
    EXPECT_FALSE(child<QPushButton>("Command1")->isVisible());
    EXPECT_EQ(ctx().path_ord, "c:\\omba\\ord");

    // another window proposes a new order in the context; this window keeps its own
    ctx().w_anno = 2025;
    ctx().w_numero = 6;
    // Activating the window must not reload the year and number from the context.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &activate);
    EXPECT_EQ(text("numerw"), "7");
    EXPECT_EQ(text("annow"), "2026");

    send();
    // The server and the local ordini.dat both hold the golden bytes.
    EXPECT_EQ(readFile(served.filePath("ordini.dat")), kGolden);
    EXPECT_EQ(readFile(native("\\omba\\ordini.dat")), kGolden);
    // After a success the log holds only this line; the progress lines are gone.
    EXPECT_EQ(log(), "Files Trasmessi.....");
    EXPECT_EQ(text("nomefile"), native("\\omba\\ordini.dat"));
    // A sent order sets a non-zero w_ftp_esito and marks the header's fl3ts as "I".
    EXPECT_NE(ctx().w_ftp_esito, 0);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.last().toStdString();
    EXPECT_EQ(orders::readHeader(*db, {2026, 7})->fl3ts, "I");
}

// Counts the paints a widget gets while `during` holds.
class PaintCounter : public QObject {
public:
    // Installs itself as the widget's event filter for its lifetime.
    PaintCounter(QWidget* w, std::function<bool()> during) : m_during(std::move(during)) {
        w->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Returning false never swallows the event, so the widget still paints.
        if (e->type() == QEvent::Paint && m_during()) ++paints;
        return false;
    }

private:
    std::function<bool()> m_during;
};

// An order a slow server takes some seconds to receive, longer than the stall bound: it goes
// whole, and the window paints while it travels (a timer asks for a paint every tenth of a second).
TEST_F(TrxordTest, ASlowSendGoesWholeWhileTheWindowKeepsPainting) {
    ASSERT_TRUE(orders::appendLines(
        *db, {2026, 7}, QVector<orders::Line>(20000, line("frutta", "8001234567890", 1))));
    serve({"--rate", "300000"});
    // The stall bound is lower than the time the whole transfer takes, so the transfer must go
    // whole anyway.
    Settings::setValue(Key::FtpStallTimeout, 2);
    Form* w = showFor(2026, 7);
    const QString partial = served.filePath(QString("ordini.dat") + platform::kPartialSuffix);
    // The partial file exists only while the upload is in progress, so only paints during the
    // transfer are counted.
    PaintCounter counter(w, [&] { return QFile::exists(partial); });
    QTimer asking;
    // Each timeout asks for a repaint every 100 ms, so 10 paints need the event loop to keep
    // running for about a second of the transfer.
    QObject::connect(&asking, &QTimer::timeout, w, [w] { w->update(); });
    asking.start(100);
    QElapsedTimer clock;
    clock.start();
    send();
    EXPECT_GT(clock.elapsed(), 2500);
    EXPECT_EQ(log(), "Files Trasmessi.....");
    const QByteArray sent = readFile(native("\\omba\\ordini.dat"));
    EXPECT_EQ(sent.size(), 20002 * 44);
    EXPECT_EQ(readFile(served.filePath("ordini.dat")), sent);
    EXPECT_GE(counter.paints, 10);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.last().toStdString();
}

TEST_F(TrxordTest, LogLinesCarryTheTimeAndAReopenedWindowStartsEmpty) {
    serve();
    // The wrong password contains a colon too, and it must not show in the log.
    Settings::setValue(Key::OrderPassword, "sbagliata:99");
    showFor(2026, 7);
    send();
    // the refused login says why, never with the password
    EXPECT_EQ(log(),
              "09:30:05: File creato  \n"
              "09:30:05: Mi sto connettendo al server....\n"
              "09:30:05: CONNESSIONE NON DISPONIBILE ....\n"
              "09:30:05: Impossibile collegarsi al server 127.0.0.1:" +
                  QString::number(server.port()) +
                  ": il server non ha accettato l'utente o la password (risposta del "
                  "server: 530 Authentication failed.)");
    // A refused login is reported only in the log, with no box, and w_ftp_esito stays 0.
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(ctx().w_ftp_esito, 0);

    // Command2 closes the window and resets w_da_trx to 0.
    ctx().w_da_trx = 1;
    QTest::mouseClick(child<QPushButton>("Command2"), Qt::LeftButton);
    testing_go::settle();
    EXPECT_EQ(forms::loadedWindow("trxord"), nullptr);
    EXPECT_EQ(ctx().w_da_trx, 0);
    // A new day shows that the reopened window reads the clock again and starts with an empty log.
    clock_::setFixed(QDateTime(QDate(2026, 3, 11), QTime(8, 0)));
    showFor(2026, 7);
    EXPECT_EQ(log(), "");
    EXPECT_EQ(text("datcow"), "11/03/2026");
}

TEST_F(TrxordTest, AFailedUploadKeepsTheLogAndShowsTheServerErrorWithoutThePassword) {
    // With --perm elr the store fails after the login succeeds.
    serve({"--perm", "elr"});
    showFor(2026, 7);
    send();
    const QStringList lines = log().split('\n');
    // The two unchecked lines between are the connecting and connected messages.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "09:30:05: File creato  ");
    EXPECT_EQ(lines[3], "09:30:05: Invio l'ordine .....");
    EXPECT_EQ(lines[4], "09:30:05: TRASFERIMENTO FILES NON RIUSCITO ....");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_FALSE(boxes.last().isEmpty());
    // The server error box has no icon.
    EXPECT_EQ(boxes.shown()[0].icon, msg::Icon::None);
    // Neither any box nor the log may contain the password.
    for (const QString& t : boxes.texts() + QStringList{log()}) EXPECT_FALSE(t.contains(kPassword));
    EXPECT_EQ(ctx().w_ftp_esito, 0);
    EXPECT_FALSE(QFile::exists(served.filePath("ordini.dat")));
}

// The first two rows empty a server setting, and the message must name its key; the third empties
// an unrelated setting and asks for order 5, which has no lines.
TEST_F(TrxordTest, WritesAndSendsNothingWithoutTheServerSettingsOrForAnOrderThatDoesNotFit) {
    struct Row {
        const char* name;
        Key key;
        qint32 numero;
        const char* says;
    };
    const Row rows[] = {
        {"no host", Key::OrderHost, 7, "order/host"},
        {"no user", Key::OrderUser, 7, "order/user"},
        {"order without lines", Key::SupportName, 5, "non ha righe"},
    };
    serve();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The value is saved and restored, so each row starts with every other setting in place.
        const QVariant kept = Settings::value(r.key);
        Settings::setValue(r.key, "");
        boxes.clear();
        showFor(2026, r.numero);
        send();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.last().contains(QLatin1String(r.says))) << boxes.last().toStdString();
        // No local file is written, nothing reaches the server, and the log stays empty.
        EXPECT_FALSE(QFile::exists(native("\\omba\\ordini.dat")));
        EXPECT_FALSE(QFile::exists(served.filePath("ordini.dat")));
        EXPECT_EQ(log(), "");
        forms::unloadWindow("trxord");
        testing_go::settle();
        Settings::setValue(r.key, kept);
    }
}

TEST_F(TrxordTest, ADamagedDatabaseIsNamedBeforeAnythingElseAndNothingIsSent) {
    QVector<orders::Line> many;
    for (int i = 0; i < 400; ++i) many << line("varie", "8001234567890", 1);
    ASSERT_TRUE(orders::appendLines(*db, {2026, 7}, many));
    const QString file = db->file();
    // The fixture's handle is released before the file is altered.
    db.reset();
    testing_go::damageTable(file, "movimenti");
    serve();
    showFor(2026, 7);
    send();
    testing_go::settle();
    ASSERT_FALSE(boxes.shown().isEmpty());
    // The last box names the database file and says the order was not sent, without mentioning
    // ordini.dat.
    const QString said = boxes.shown().last().text;
    EXPECT_TRUE(said.startsWith("Il database " + file + " è danneggiato")) << said.toStdString();
    EXPECT_TRUE(said.endsWith("\nL'ordine non è stato inviato.")) << said.toStdString();
    EXPECT_FALSE(said.contains("ordini.dat")) << said.toStdString();
    EXPECT_FALSE(QFile::exists(native("\\omba\\ordini.dat")));
    // No file at all reaches the server.
    EXPECT_TRUE(QDir(served.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(log(), "");
}

TEST_F(TrxordTest, TheOrderEditorsTrasmettiOrdineShowsItsOrder) {
    ctx().w_codcliente = 1;
    ctx().w_data = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
    ctx().w_anno = 2026;
    ctx().w_numero = 6;
    Form* editor = forms::showWindow("ord02");
    ASSERT_NE(editor, nullptr);
    auto* button = editor->findChild<QPushButton*>("Command7");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    // The editor must pass its own order number, 6, not the one now in the context.
    ctx().w_numero = 3;  // changed behind the editor's back
    QTest::mouseClick(button, Qt::LeftButton);
    testing_go::settle();
    // Trasmetti ordine closes the editor and opens trxord on order 6.
    EXPECT_EQ(forms::loadedWindow("ord02"), nullptr);
    ASSERT_NE(forms::loadedWindow("trxord"), nullptr);
    EXPECT_EQ(text("numerw"), "6");
    EXPECT_EQ(text("dataw"), "02/03/2026");
}

}  // namespace
