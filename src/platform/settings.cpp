#include "platform/settings.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <vector>

#include "platform/ftp.h"
#include "platform/paths.h"
#include "platform/reasons.h"

namespace platform {
namespace {

struct Row {
    QString key;
    QVariant def;
};

// Made anew at each use, so that a default may depend on the root (a folder under it).
std::vector<Row> table() {
    return {
#define GO_SETTING_ROW(id, key, def) {QStringLiteral(key), QVariant(def)},
        GO_SETTINGS(GO_SETTING_ROW)
#undef GO_SETTING_ROW
    };
}

Row row(Key key) { return table().at(size_t(key)); }

bool ownerOnly(const QString& file) {
    return ::chmod(QFile::encodeName(file).constData(), 0600) == 0;
}

}  // namespace

QString Settings::path() { return paths::root() + "/settings.ini"; }

QString Settings::name(Key key) { return row(key).key; }

QVariant Settings::defaultValue(Key key) { return row(key).def; }

QString Settings::location(Key key) {
    const QString v = text(key).trimmed();
    return v.isEmpty() ? QString() : QDir(paths::root()).filePath(v);
}

bool Settings::ensureFile(QString* error) {
    static QString ensured;  // once per run and root: the first start writes the keys
    const QString file = path();
    if (file == ensured && QFile::exists(file)) return true;
    auto fail = [&](const QString& why) {
        if (error) *error = file + ": " + why;
        return false;
    };
    if (!QDir().mkpath(QFileInfo(file).path())) return fail("impossibile creare la cartella");
    if (!QFile::exists(file)) {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) return fail(reason::file(f));
    }
    // Restricted before the first password is written, and again for a file made by hand.
    if (!ownerOnly(file)) return fail("impossibile riservare il file al solo proprietario");
    {
        QSettings s(file, QSettings::IniFormat);
        bool added = false;
        for (const Row& r : table()) {
            if (s.contains(r.key)) continue;
            s.setValue(r.key, r.def);
            added = true;
        }
        if (added) s.sync();
        if (s.status() != QSettings::NoError)
            return fail("impossibile leggere o scrivere le impostazioni");
    }
    if (!ownerOnly(file)) return fail("impossibile riservare il file al solo proprietario");
    ensured = file;
    return true;
}

QVariant Settings::value(Key key) {
    ensureFile();
    const Row r = row(key);
    QVariant v = QSettings(path(), QSettings::IniFormat).value(r.key, r.def);
    if (!v.convert(r.def.metaType())) return r.def;
    return v;
}

void Settings::setValue(Key key, const QVariant& value) {
    ensureFile();
    {
        QSettings s(path(), QSettings::IniFormat);
        s.setValue(row(key).key, value);
        s.sync();
    }
    ownerOnly(path());
}

QString configureFtp(Ftp& ftp, Server server) {
    struct Role {
        Key host, port, user, password, tls;
    };
    Role role{Key::SoftwareHost, Key::SoftwarePort, Key::SoftwareUser, Key::SoftwarePassword,
              Key::SoftwareTls};
    switch (server) {
        case Server::Software:
            break;
        case Server::Order:
            role = {Key::OrderHost, Key::OrderPort, Key::OrderUser, Key::OrderPassword,
                    Key::OrderTls};
            break;
        case Server::Distribution:
            role = {Key::DistributionHost, Key::DistributionPort, Key::DistributionUser,
                    Key::DistributionPassword, Key::DistributionTls};
            break;
        case Server::PriceList:
            break;
    }
    ftp.setConnectTimeout(Settings::number(Key::FtpConnectTimeout));
    ftp.setStallTimeout(Settings::number(Key::FtpStallTimeout));
    ftp.setPassive(server == Server::Software ? Settings::flag(Key::SoftwarePassive) : true);
    if (server == Server::PriceList) {
        ftp.setPort(Settings::number(Key::PriceListPort));
        ftp.setTls(Settings::flag(Key::PriceListTls));
        return {};
    }
    ftp.setHost(Settings::text(role.host).trimmed());
    ftp.setPort(Settings::number(role.port));
    ftp.setUser(Settings::text(role.user));
    ftp.setPassword(Settings::text(role.password));
    ftp.setTls(Settings::flag(role.tls));
    if (ftp.host().isEmpty()) return Settings::name(role.host);
    if (ftp.user().isEmpty()) return Settings::name(role.user);
    return {};
}

}  // namespace platform
