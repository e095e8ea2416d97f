// The order by mail against a real SMTP sink on 127.0.0.1: who gets the message, what it holds,
// the log lines in their order, and when the order is marked transmitted.
#include "common/clock.h"
#include "common/context.h"
#include "common/db.h"
#include "orders/orderstore.h"
#include "platform/settings.h"
#include "shell/secret.h"
#include "support/fixture.h"
#include "support/smtpserver.h"
#include "transmission/ordermail.h"

using platform::Key;
using platform::Settings;

namespace {

// Ends the log of a failed send; the tests expect it with a trailing blank, except after a refusal
// past the first address.
const QString kNotSent = "ATTENZIONE.... L'ORDINE NON E' STATO INVIATO";

class OrderMailTest : public testing_go::RootTest {
protected:
    // Customer 1 holds the three recipients (postad, telefono1, telefono2), the sender and login
    // postam, and the password stored through shell::secret; seven orders are created so order 7
    // exists beside order 6, which must stay 'I'.
    void SetUp() override {
        RootTest::SetUp();
        clock_::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 30, 5)));
        auto d = db::main();
        ASSERT_TRUE(d);
        db = *d;
        const auto stored = shell::secret::protect("s3gr3t0");
        ASSERT_TRUE(stored);
        ASSERT_TRUE(db->exec(
            "INSERT INTO clienti (codcliente, dsccliente, postad, telefono1, telefono2, postam, "
            "passm) VALUES (1, 'MARKET ROSSI', 'cedi@example.it', 'uno@example.it', "
            "'due@example.it', 'negozio@example.it', ?)",
            {*stored}));
        orders::Header h;
        h.anno = 2026;
        for (int i = 0; i < 7; ++i) ASSERT_TRUE(orders::createOrder(*db, h));
        attachment = native("\\omba\\ORD00000000007.pdf");
        // A NUL and a 0xff byte in the attachment make the byte-for-byte check catch any change to
        // binary content.
        writeFile(attachment, QByteArray("%PDF-1.4 order\x00\xff", 16));
        Settings::setValue(Key::MailHost, "127.0.0.1");
        Settings::setValue(Key::MailTls, "none");
    }

    void serve(const QStringList& refuse = {}) {
        const quint16 port = sink.start(refuse, "negozio@example.it", "s3gr3t0");
        ASSERT_NE(port, 0);
        Settings::setValue(Key::MailPort, port);
    }

    QStringList send() {
        QStringList log;
        transmission::sendOrderMail(
            *db, {2026, 7}, [this] { return attachment; }, [&log](const QString& l) { log << l; });
        return log;
    }
    // fl3ts is 'T' once the order is marked transmitted and 'I' as createOrder leaves it.
    QString state(int numero) const {
        return db->scalar("SELECT fl3ts FROM testa WHERE anno = 2026 AND numero = ?", {numero})
            .toString();
    }

    std::optional<platform::Database> db;
    QString attachment;
    testing_go::SmtpServer sink;
};

TEST_F(OrderMailTest, EveryAddressGetsItsOwnMessageAndTheOrderIsMarked) {
    serve();
    // Messages reach cedi, uno and due in that order, checked below, while the log names uno first
    // in mixed case with accents, then due and cedi in capitals.
    EXPECT_EQ(send(),
              QStringList({"L'ordine  è  stato inviato al seguente indirizzo uno@example.it",
                           "L'ORDINE  E  STATO INVIATO AL SEGUENTE INDIRIZZO due@example.it",
                           "L'ORDINE  E  STATO INVIATO AL SEGUENTE INDIRIZZO "
                           "cedi@example.it"}));
    const auto got = sink.received();
    ASSERT_EQ(got.size(), 3);
    const QString name = QString("MARKET ROSSI").leftJustified(35);
    QStringList order;
    for (const auto& m : got) {
        order << m.to;
        EXPECT_EQ(m.from, "negozio@example.it");
        EXPECT_EQ(m.login, "negozio@example.it");
        EXPECT_EQ(m.subject, "Ordine nr. 7  " + name);
        EXPECT_EQ(m.body.trimmed(), "Questo ordine è stato inviato dal cliente " + name +
                                        " In data 10/03/2026  alle ore 09:30:05");
        EXPECT_EQ(m.attachmentNames, QStringList{"ORD00000000007.pdf"});
        EXPECT_EQ(m.attachments.value(0), readFile(attachment));
    }
    EXPECT_EQ(order, QStringList({"cedi@example.it", "uno@example.it", "due@example.it"}));
    EXPECT_EQ(state(7), "T");
    EXPECT_EQ(state(6), "I");

    // an address emptied since gets nothing on the next call
    ASSERT_TRUE(
        db->exec("UPDATE clienti SET telefono1 = NULL, telefono2 = '' WHERE codcliente = 1"));
    EXPECT_EQ(send(), QStringList({"L'ORDINE  E  STATO INVIATO AL SEGUENTE INDIRIZZO "
                                   "cedi@example.it"}));
    EXPECT_EQ(sink.received().size(), 4);
}

TEST_F(OrderMailTest, ARefusedFirstSendStopsEverythingAndMarksNothing) {
    // Refusing cedi, the first address, stops the send: no message arrives and order 7 stays 'I'.
    serve({"cedi@example.it"});
    const QStringList log = send();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains("cedi@example.it")) << log[0].toStdString();
    EXPECT_EQ(log[1], kNotSent + ' ');
    EXPECT_TRUE(sink.received().isEmpty());
    EXPECT_EQ(state(7), "I");
}

TEST_F(OrderMailTest, ARefusedFurtherSendKeepsTheMark) {
    // Refusing uno after cedi was accepted keeps the 'T' mark; the failure and the not-sent line
    // come first, and due still gets its message.
    serve({"uno@example.it"});
    const QStringList log = send();
    ASSERT_EQ(log.size(), 4);
    EXPECT_TRUE(log[0].contains("uno@example.it"));
    EXPECT_EQ(log[1], kNotSent);  // this one has no trailing blank
    EXPECT_EQ(log[2], "L'ORDINE  E  STATO INVIATO AL SEGUENTE INDIRIZZO due@example.it");
    EXPECT_EQ(log[3], "L'ORDINE  E  STATO INVIATO AL SEGUENTE INDIRIZZO cedi@example.it");
    EXPECT_EQ(state(7), "T");
    EXPECT_EQ(sink.received().size(), 2);
}

TEST_F(OrderMailTest, MissingServerOrWrongPasswordEndAsLogLines) {
    // With no host the first line names the setting mail/host.
    Settings::setValue(Key::MailHost, "");
    QStringList log = send();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains("mail/host")) << log[0].toStdString();
    EXPECT_EQ(log[1], kNotSent + ' ');

    Settings::setValue(Key::MailHost, "127.0.0.1");
    serve();
    // A password the sink rejects leaves order 7 unmarked, and the log holds neither the wrong
    // password nor the right one.
    const auto wrong = shell::secret::protect("altra");
    ASSERT_TRUE(db->exec("UPDATE clienti SET passm = ? WHERE codcliente = 1", {*wrong}));
    log = send();
    ASSERT_EQ(log.size(), 2);
    EXPECT_FALSE(log.join('\n').contains("altra"));
    EXPECT_FALSE(log.join('\n').contains("s3gr3t0"));
    EXPECT_EQ(state(7), "I");
}

TEST_F(OrderMailTest, ASettingThatCannotBeReadIsNamedBeforeTheNotSentLine) {
    serve();
    // A port that is no number and an unknown TLS value each give a line naming the setting and
    // quoting its value, before the not-sent line; each setting is restored for the next case.
    for (const auto& [key, value] : {std::pair{Key::MailPort, "25x"}, {Key::MailTls, "ssl"}}) {
        const QVariant kept = Settings::value(key);
        Settings::setValue(key, value);
        const QStringList log = send();
        ASSERT_EQ(log.size(), 2);
        EXPECT_TRUE(log[0].contains(Settings::name(key) + " nel file")) << log[0].toStdString();
        EXPECT_TRUE(log[0].contains(QString("vale \"%1\"").arg(value))) << log[0].toStdString();
        EXPECT_EQ(log[1], kNotSent + ' ');
        Settings::setValue(key, kept);
    }
    EXPECT_TRUE(sink.received().isEmpty());
}

}  // namespace
