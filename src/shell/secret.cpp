/*
 * Encrypts and decrypts the stored mail password with libsodium's secretbox under one key kept in
 * a file under the installation root. protect loads or creates the key and returns the marker plus
 * base64 of a fresh random nonce followed by the sealed text. reveal passes unmarked values
 * through, splits off the nonce and opens the box with the existing key.
 */
#include "shell/secret.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <cerrno>
#include <cstring>

#include "platform/paths.h"
#include "platform/reasons.h"

namespace shell::secret {
namespace {
const QString kMarker = QStringLiteral("enc:");

bool sodiumReady(QString* error) {
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure and repeated calls are allowed.
    if (sodium_init() < 0) {
        if (error) *error = QObject::tr("libreria crittografica non disponibile");
        return false;
    }
    return true;
}

// Reads the key, creating it when the file does not exist. The file is made with O_EXCL and mode
// 0600 so that it is never readable by others, not even for a moment.
std::optional<QByteArray> loadKey(bool create, QString* error) {
    const QString path = keyFile();
    QFile f(path);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) {
            if (error) *error = path + ": " + platform::reason::file(f);
            return std::nullopt;
        }
        const QByteArray key = f.readAll();
        // A key file of any length other than crypto_secretbox_KEYBYTES is refused.
        if (key.size() != crypto_secretbox_KEYBYTES) {
            if (error) *error = path + ": " + QObject::tr("chiave non valida");
            return std::nullopt;
        }
        return key;
    }
    if (!create) {
        if (error) *error = path + ": " + QObject::tr("il file non esiste");
        return std::nullopt;
    }
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    const QByteArray native = QFile::encodeName(path);
    const int fd =
        ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        if (error) *error = path + ": " + platform::reason::errnoText(errno);
        return std::nullopt;
    }
    const bool ok = ::write(fd, key.constData(), key.size()) == key.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        // A partly written key file is removed, so a later call makes a new key instead of
        // refusing a short one.
        QFile::remove(path);
        if (error) *error = path + ": " + QObject::tr("scrittura non riuscita");
        return std::nullopt;
    }
    return key;
}
}  // namespace

QString keyFile() { return platform::paths::root() + QStringLiteral("/secret.key"); }

bool isProtected(const QString& stored) { return stored.startsWith(kMarker); }

std::optional<QString> protect(const QString& clear, QString* error) {
    // An empty password is stored empty, without loading or creating the key.
    if (clear.isEmpty()) return QString();
    if (!sodiumReady(error)) return std::nullopt;
    const auto key = loadKey(true, error);
    if (!key) return std::nullopt;
    const QByteArray plain = clear.toUtf8();
    // The nonce comes first, then the MAC and cipher text as crypto_secretbox_easy writes them. A
    // 5-byte password gives 24+16+5 = 45 bytes, 60 base64 characters, 64 with the marker.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()), plain.size(),
                          nonce, reinterpret_cast<const unsigned char*>(key->constData()));
    return kMarker + QString::fromLatin1(out.toBase64());
}

std::optional<QString> reveal(const QString& stored, QString* error) {
    if (!isProtected(stored)) return stored;
    const QByteArray box = QByteArray::fromBase64(stored.mid(kMarker.size()).toLatin1());
    // Anything shorter than a nonce plus a MAC cannot hold a sealed text. It is refused before the
    // key is read, which also keeps the size of plain from going negative.
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) {
        if (error) *error = QObject::tr("password cifrata non valida");
        return std::nullopt;
    }
    if (!sodiumReady(error)) return std::nullopt;
    // reveal never creates the key, because a new key could not open values sealed under the old
    // one.
    const auto key = loadKey(false, error);
    if (!key) return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    const auto* cipher = nonce + crypto_secretbox_NONCEBYTES;
    const qsizetype cipherLen = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherLen - crypto_secretbox_MACBYTES, '\0');
    // open_easy checks the MAC first, so a wrong key or an altered value fails here instead of
    // giving wrong text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), cipher,
                                   cipherLen, nonce,
                                   reinterpret_cast<const unsigned char*>(key->constData())) != 0) {
        if (error)
            *error = QObject::tr("password cifrata non leggibile con la chiave dell'installazione");
        return std::nullopt;
    }
    return QString::fromUtf8(plain);
}

}  // namespace shell::secret
