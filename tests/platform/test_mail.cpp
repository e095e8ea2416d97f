// The SMTP layer against a real sink on 127.0.0.1.
#include <QFile>

#include "platform/mail.h"
#include "support/fixture.h"
#include "support/smtpserver.h"

using platform::Mail;
using platform::MailMessage;

namespace {

// Each test gets a root folder from RootTest, a binary attachment written under it, and its own
// SMTP sink, which each test starts with the recipients it refuses and the login it accepts.
class MailTest : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        attachment = native("\\omba\\ORD00012300045.pdf");
        // The bytes include a NUL, a 0xff byte and a CR LF pair, so a transfer that handled the
        // attachment as text would change it; the test compares the received copy byte for byte
        // with the file.
        static const char kPdf[] = "%PDF-1.4\n\x00\xff\r\n binary";
        writeFile(attachment, QByteArray(kPdf, sizeof kPdf - 1));  // the NUL inside, not the last
    }
    // Plain SMTP to the loopback sink on the given port, with bounded connect and overall timeouts
    // so a stuck exchange cannot hang the test.
    Mail mailTo(quint16 port) {
        Mail m;
        m.setHost("127.0.0.1");
        m.setPort(port);
        m.setTls(platform::MailTls::None);
        m.setConnectTimeout(5);
        m.setTimeout(20);
        return m;
    }
    // The argument order is from, to, subject, body, attachment. The subject's doubled and
    // trailing blanks and the accented body check that both arrive unchanged.
    MailMessage message(const QString& to) const {
        return {"negozio@example.it", to, "Ordine nr. 45  MARKET   ", "Ordine è pronto",
                attachment};
    }
    QString attachment;
    testing_go::SmtpServer sink;
};

TEST_F(MailTest, AMessageArrivesWithItsSubjectBodyAndAttachmentIntact) {
    // An empty list means the sink refuses no recipient; it accepts a login only with this user
    // and password, and a port of 0 means it failed to start.
    const quint16 port = sink.start({}, "negozio@example.it", "s3gr3t0");
    ASSERT_NE(port, 0);
    Mail m = mailTo(port);
    m.setUser("negozio@example.it");
    m.setPassword("s3gr3t0");
    QString error;
    // send returns 0 on success; otherwise it fills error, which is printed if the assertion
    // fails.
    ASSERT_EQ(m.send(message("cedi@example.it"), error), 0) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    const auto got = sink.received();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].from, "negozio@example.it");
    EXPECT_EQ(got[0].to, QStringList{"cedi@example.it"});
    EXPECT_EQ(got[0].login, "negozio@example.it");
    EXPECT_EQ(got[0].subject, "Ordine nr. 45  MARKET   ");
    // Trimmed because the body may gain a line break in transit.
    EXPECT_EQ(got[0].body.trimmed(), "Ordine è pronto");
    // The attachment is named by its file name alone, without the folder.
    EXPECT_EQ(got[0].attachmentNames, QStringList{"ORD00012300045.pdf"});
    ASSERT_EQ(got[0].attachments.size(), 1);
    EXPECT_EQ(got[0].attachments[0], readFile(attachment));
}

TEST_F(MailTest, RefusalsComeBackAsTextsWithoutThePassword) {
    const quint16 port = sink.start({"nessuno@example.it"}, "negozio@example.it", "s3gr3t0");
    ASSERT_NE(port, 0);
    Mail m = mailTo(port);
    m.setUser("negozio@example.it");
    m.setPassword("s3gr3t0");
    QString error;
    // The refused recipient makes send fail, and the error text names the address the server
    // refused.
    EXPECT_NE(m.send(message("nessuno@example.it"), error), 0);
    EXPECT_TRUE(error.contains("nessuno@example.it")) << error.toStdString();

    // With a wrong password the login fails; the error text must not echo the password, and
    // neither send may deliver anything.
    m.setPassword("sbagliata");
    EXPECT_NE(m.send(message("cedi@example.it"), error), 0);
    EXPECT_FALSE(error.contains("sbagliata")) << error.toStdString();
    EXPECT_TRUE(sink.received().isEmpty());
}

TEST_F(MailTest, WhatCannotBeSentIsRefusedBeforeConnecting) {
    Mail m = mailTo(9);  // nothing listens: a refusal here comes from the checks
    const struct {
        const char* name;
        MailMessage msg;
    } cases[] = {
        {"empty recipient", message("")},
        {"header injection", message("a@b.it\r\nBcc: x@y.it")},
        {"two recipients", message("a@b.it,c@d.it")},
        {"missing attachment",
         {"negozio@example.it", "cedi@example.it", "s", "b", native("\\omba\\manca.pdf")}},
    };
    for (const auto& c : cases) {
        QString error;
        // Each case must return exactly 1 with a non-empty error: a CR LF inside an address and a
        // comma between two addresses are refused like an empty one.
        EXPECT_EQ(m.send(c.msg, error), 1) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
    // An empty host is refused by the same checks even for a valid message.
    m.setHost("");
    QString error;
    EXPECT_EQ(m.send(message("cedi@example.it"), error), 1);
}

// The setting text is trimmed and read without regard to case, and any unknown text falls back to
// StartTls.
TEST(MailTls, SettingTexts) {
    EXPECT_EQ(platform::mailTlsFromText(" NONE "), platform::MailTls::None);
    EXPECT_EQ(platform::mailTlsFromText("smtps"), platform::MailTls::Smtps);
    EXPECT_EQ(platform::mailTlsFromText("starttls"), platform::MailTls::StartTls);
    EXPECT_EQ(platform::mailTlsFromText("boh"), platform::MailTls::StartTls);
}

}  // namespace
