// The installation's settings file, and FTP clients configured from it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "platform/ftp.h"
#include "platform/settings.h"
#include "support/fixture.h"
#include "support/ftpserver.h"

using platform::Key;
using platform::Server;
using platform::Settings;

namespace {

// Returns only the permission bits, or 0 when stat fails, so a missing file never passes as 0600.
mode_t modeOf(const QString& file) {
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

class SettingsTest : public testing_go::RootTest {};

TEST_F(SettingsTest, FirstStartWritesEveryKeyWithItsDefaultForTheOwnerOnly) {
    // Asking for the path does not create the file; the first read does, writing every default and
    // leaving the file readable only by its owner.
    ASSERT_FALSE(QFile::exists(Settings::path()));
    EXPECT_EQ(Settings::path(), root() + "/settings.ini");
    EXPECT_EQ(Settings::number(Key::OrderPort), 2121);
    EXPECT_EQ(modeOf(Settings::path()), 0600u);

    QSettings file(Settings::path(), QSettings::IniFormat);
    struct Row {
        Key key;
        QString name;
        QString written;
    };
    const Row rows[] = {
        {Key::OrderPort, "order/port", "2121"},
        {Key::DistributionUser, "distribution/user", "ordini"},
        {Key::DistributionPassword, "distribution/password", ""},
        {Key::SoftwarePassive, "software/passive", "true"},
        {Key::SoftwareTls, "software/tls", "false"},
        {Key::FtpConnectTimeout, "ftp/connect_timeout", "15"},
        {Key::FtpStallTimeout, "ftp/stall_timeout", "60"},
        {Key::SupportName, "assistenza/nome", ""},  // the support contact a store fills in
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        EXPECT_EQ(Settings::name(r.key), r.name);
        EXPECT_TRUE(file.contains(r.name));
        EXPECT_EQ(file.value(r.name).toString(), r.written);
    }
    EXPECT_EQ(Settings::text(Key::DistributionUser), "ordini");
    EXPECT_TRUE(Settings::flag(Key::SoftwarePassive));
    EXPECT_FALSE(Settings::flag(Key::OrderTls));
}

TEST_F(SettingsTest, AnExistingFileIsRestrictedCompletedAndKept) {
    // A hand-written file with two keys and mode 0644: reading keeps both values, narrows the mode
    // to 0600 and adds the missing keys.
    writeFile(Settings::path(), "[order]\nhost=10.1.2.3\nport=2200\n");
    ASSERT_EQ(::chmod(QFile::encodeName(Settings::path()).constData(), 0644), 0);
    EXPECT_EQ(Settings::text(Key::OrderHost), "10.1.2.3");
    EXPECT_EQ(Settings::number(Key::OrderPort), 2200);
    EXPECT_EQ(modeOf(Settings::path()), 0600u);
    EXPECT_TRUE(QSettings(Settings::path(), QSettings::IniFormat).contains("distribution/user"));
}

TEST_F(SettingsTest, AChangedValueIsReadBackAndTheFileStaysPrivate) {
    Settings::setValue(Key::OrderPassword, "123456");
    Settings::setValue(Key::OrderTls, true);
    // Space, semicolon, equals and hash must survive being written to and read back from the INI
    // file.
    Settings::setValue(Key::DistributionPassword, "pa ss;w=rd#1");
    EXPECT_EQ(Settings::text(Key::OrderPassword), "123456");
    EXPECT_TRUE(Settings::flag(Key::OrderTls));
    EXPECT_EQ(Settings::text(Key::DistributionPassword), "pa ss;w=rd#1");
    EXPECT_EQ(QSettings(Settings::path(), QSettings::IniFormat).value("order/password").toString(),
              "123456");
    EXPECT_EQ(modeOf(Settings::path()), 0600u);
}

TEST_F(SettingsTest, AValueThatCannotBeReadIsNamedAndReadsAsTheDefault) {
    struct Case {
        Key key;
        const char* value;
        const char* need;
    };
    const Case bad[] = {
        {Key::OrderPort, "abc", "un numero di porta da 1 a 65535"},
        {Key::OrderPort, "70000", "un numero di porta da 1 a 65535"},
        {Key::DistributionPort, "0", "un numero di porta da 1 a 65535"},
        {Key::MailPort, "25x", "un numero di porta da 1 a 65535"},
        {Key::FtpConnectTimeout, "-5", "un numero di secondi, almeno 1"},
        {Key::FtpStallTimeout, "dieci", "un numero di secondi, almeno 1"},
        {Key::FtpStallTimeout, "0", "un numero di secondi, almeno 1"},
        {Key::OrderTls, "forse", "sì o no (true o false)"},
        {Key::SoftwarePassive, "2", "sì o no (true o false)"},
        {Key::MailTls, "ssl", "starttls, smtps o none"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(Settings::name(c.key).toStdString() + " = " + c.value);
        // setValue stores the bad text as given; the reading side reports it through problem() and
        // falls back to the default.
        Settings::setValue(c.key, QString(c.value));
        EXPECT_EQ(Settings::problem(c.key).toStdString(),
                  (QString("L'impostazione %1 nel file %2 vale \"%3\": serve ")
                       .arg(Settings::name(c.key), Settings::path(), c.value) +
                   c.need)
                      .toStdString());
        EXPECT_EQ(Settings::value(c.key), Settings::defaultValue(c.key));
    }
    struct Good {
        Key key;
        const char* value;
        QVariant read;
    };
    // Accepted forms: surrounding spaces are trimmed, empty reads as the default 2121, "no" and
    // "0" are false, "Sì" is true, and the mail TLS choice keeps its case.
    const Good good[] = {
        {Key::OrderPort, " 2200 ", 2200},   {Key::OrderPort, "", 2121},
        {Key::OrderTls, "no", false},       {Key::SoftwarePassive, "0", false},
        {Key::DistributionTls, "Sì", true}, {Key::FtpConnectTimeout, "7", 7},
        {Key::MailTls, "SMTPS", "SMTPS"},
    };
    for (const Good& g : good) {
        SCOPED_TRACE(Settings::name(g.key).toStdString() + " = " + g.value);
        Settings::setValue(g.key, QString(g.value));
        EXPECT_EQ(Settings::problem(g.key), "");
        EXPECT_EQ(Settings::value(g.key), g.read);
    }
}

TEST_F(SettingsTest, AnFtpClientTakesItsServerFromTheSettings) {
    QTemporaryDir served;
    ASSERT_TRUE(served.isValid());
    testing_go::FtpServer ftpd;
    const quint16 port = ftpd.start(served.path(), "ordini", "dc-secret-12");
    ASSERT_NE(port, 0);

    platform::Ftp ftp;
    // configureFtp returns the name of a required setting that is still empty, or an empty string
    // once the client is ready.
    EXPECT_EQ(platform::configureFtp(ftp, Server::Distribution), "distribution/host");
    Settings::setValue(Key::DistributionHost, "127.0.0.1");
    Settings::setValue(Key::DistributionPort, port);
    Settings::setValue(Key::DistributionPassword, "dc-secret-12");
    Settings::setValue(Key::FtpConnectTimeout, 7);
    EXPECT_EQ(platform::configureFtp(ftp, Server::Distribution), "");
    // The user is the default distribution/user "ordini", which matches the test server.
    EXPECT_EQ(ftp.user(), "ordini");
    EXPECT_EQ(ftp.connectTimeout(), 7);
    EXPECT_EQ(ftp.connect(), 1) << ftp.lastError().toStdString();

    // A wrong password in the settings is never shown back in the error text.
    Settings::setValue(Key::OrderHost, "127.0.0.1");
    Settings::setValue(Key::OrderPort, port);
    Settings::setValue(Key::OrderUser, "ordini");
    Settings::setValue(Key::OrderPassword, "not-the-pw");
    platform::Ftp order;
    EXPECT_EQ(platform::configureFtp(order, Server::Order), "");
    // connect returns 1 on success and 0 on failure, as with the refused password here.
    EXPECT_EQ(order.connect(), 0);
    EXPECT_FALSE(order.lastError().isEmpty());
    EXPECT_FALSE(order.lastError().contains("not-the-pw")) << order.lastError().toStdString();

    Settings::setValue(Key::SoftwareHost, "127.0.0.1");
    platform::Ftp software;
    // With a host set but no user, the missing setting reported is software/user.
    EXPECT_EQ(platform::configureFtp(software, Server::Software), "software/user");
}

}  // namespace
