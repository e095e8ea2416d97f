/*
 * Reads and writes the program's settings in an INI file under the root folder, checking each
 * value against the kind of its default. The keys and defaults come from the GO_SETTINGS list,
 * indexed by Key; read turns a raw value into the default's kind, or falls back to the default
 * with a text saying what was needed. Every read and write passes ensureFile first, which creates
 * the file, adds missing keys with their defaults and restricts it to its owner. configureFtp
 * fills an Ftp client from one server's settings.
 */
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

// One setting: its INI key and its default, whose type decides how read parses the stored text.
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

// A Key's numeric value is its position in the table; at() throws std::out_of_range for a value
// past the end.
Row row(Key key) { return table().at(size_t(key)); }

// A setting's text read as the kind of its default. `need` says what the text should have been
// when it cannot be read; `value` is then the default.
struct Reading {
    QVariant value;
    QString need;
};

Reading read(const Row& r, const QVariant& raw) {
    const QString text = raw.toString().trimmed();
    // A missing key gives the default without a need; so does a blank value, except for text
    // settings, where blank is a value of its own.
    if (!raw.isValid() || (text.isEmpty() && r.def.typeId() != QMetaType::QString))
        return {r.def, {}};
    switch (r.def.typeId()) {
        case QMetaType::Bool: {
            // Both "si" and "sì" count as yes; every word is compared without regard to case.
            static const QStringList yes{"true", "1", "yes", "on", "si", "sì"};
            static const QStringList no{"false", "0", "no", "off"};
            if (yes.contains(text, Qt::CaseInsensitive)) return {true, {}};
            if (no.contains(text, Qt::CaseInsensitive)) return {false, {}};
            return {r.def, QStringLiteral("serve sì o no (true o false)")};
        }
        case QMetaType::Int: {
            bool ok = false;
            const int n = text.toInt(&ok);
            // The key's ending picks the range: a "/port" key needs 1 to 65535, a "_timeout" key
            // at least 1. A port of "0" keeps the default and reports the need.
            if (r.key.endsWith(QStringLiteral("/port"))) {
                if (ok && n >= 1 && n <= 65535) return {n, {}};
                return {r.def, QStringLiteral("serve un numero di porta da 1 a 65535")};
            }
            if (r.key.endsWith(QStringLiteral("_timeout"))) {
                if (ok && n >= 1) return {n, {}};
                return {r.def, QStringLiteral("serve un numero di secondi, almeno 1")};
            }
            if (ok) return {n, {}};
            return {r.def, QStringLiteral("serve un numero intero")};
        }
        default:
            break;
    }
    QVariant v = raw;
    // Other kinds are converted directly; a failed conversion keeps the default without a need
    // text.
    if (!v.convert(r.def.metaType())) return {r.def, {}};
    // mail/tls is a text setting, so it is checked here against its three allowed words.
    if (r.key == QStringLiteral("mail/tls") &&
        !QStringList{"starttls", "smtps", "none"}.contains(text, Qt::CaseInsensitive))
        return {r.def, QStringLiteral("serve starttls, smtps o none")};
    return {v, {}};
}

bool ownerOnly(const QString& file) {
    // 0600: read and write for the owner, nothing for anyone else.
    return ::chmod(QFile::encodeName(file).constData(), 0600) == 0;
}

}  // namespace

QString Settings::path() { return paths::root() + "/settings.ini"; }

QString Settings::name(Key key) { return row(key).key; }

QVariant Settings::defaultValue(Key key) { return row(key).def; }

QString Settings::location(Key key) {
    const QString v = text(key).trimmed();
    // A relative value is placed under the root, while an absolute one stays as it is, as
    // QDir::filePath does.
    return v.isEmpty() ? QString() : QDir(paths::root()).filePath(v);
}

bool Settings::ensureFile(QString* error) {
    static QString ensured;  // once per run and root: the first start writes the keys
    const QString file = path();
    // The file's existence is checked each time, so a file removed during the run is made again; a
    // different root gives a different path and runs the whole check.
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
        // Only a run that added keys writes back, so a complete file is left untouched.
        if (added) s.sync();
        if (s.status() != QSettings::NoError)
            return fail("impossibile leggere o scrivere le impostazioni");
    }
    // Checked once more after QSettings wrote, so the file ends owner-only whatever the write did.
    if (!ownerOnly(file)) return fail("impossibile riservare il file al solo proprietario");
    ensured = file;
    return true;
}

QVariant Settings::value(Key key) {
    ensureFile();
    const Row r = row(key);
    // A value that cannot be read as its kind yields the default; problem() gives the reason.
    return read(r, QSettings(path(), QSettings::IniFormat).value(r.key)).value;
}

QString Settings::problem(Key key) {
    ensureFile();
    const Row r = row(key);
    const QVariant raw = QSettings(path(), QSettings::IniFormat).value(r.key);
    const QString need = read(r, raw).need;
    // Empty for a readable or absent value; otherwise one sentence naming the key, the file, the
    // raw text and what was needed.
    if (need.isEmpty()) return {};
    return QStringLiteral("L'impostazione %1 nel file %2 vale \"%3\": %4")
        .arg(r.key, path(), raw.toString(), need);
}

QString Settings::missing(const QString& keyName) {
    return QStringLiteral("Manca l'impostazione %1 nel file %2").arg(keyName, path());
}

void Settings::setValue(Key key, const QVariant& value) {
    ensureFile();
    {
        QSettings s(path(), QSettings::IniFormat);
        s.setValue(row(key).key, value);
        s.sync();
    }
    // The result of chmod is not checked here.
    ownerOnly(path());
}

// Returns the name of a required setting left empty, host before user, or empty when the client is
// filled; unreadable values reach the client through setSettingsError instead.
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
            // PriceList keeps the Software role, but only its own port and TLS keys are read
            // below.
            break;
    }
    // A value that cannot be read keeps the client from connecting, with the reason.
    QList<Key> used{Key::FtpConnectTimeout, Key::FtpStallTimeout};
    if (server == Server::Software) used << Key::SoftwarePassive;
    used << (server == Server::PriceList ? QList<Key>{Key::PriceListPort, Key::PriceListTls}
                                         : QList<Key>{role.port, role.tls});
    QString problem;
    for (Key k : used)
        if (problem.isEmpty()) problem = Settings::problem(k);
    ftp.setSettingsError(problem);
    ftp.setConnectTimeout(Settings::number(Key::FtpConnectTimeout));
    ftp.setStallTimeout(Settings::number(Key::FtpStallTimeout));
    // Only the Software server reads passive mode from the settings; every other server is always
    // passive.
    ftp.setPassive(server == Server::Software ? Settings::flag(Key::SoftwarePassive) : true);
    if (server == Server::PriceList) {
        ftp.setPort(Settings::number(Key::PriceListPort));
        ftp.setTls(Settings::flag(Key::PriceListTls));
        // For the price-list server only port and TLS come from the settings, and no host or user
        // is checked.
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
