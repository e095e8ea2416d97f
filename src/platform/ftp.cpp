#include "platform/ftp.h"

#include <curl/curl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <climits>
#include <optional>
#include <utility>

#include "platform/paths.h"
#include "platform/reasons.h"

namespace platform {

// What one libcurl request needs beyond the options every request shares.
struct FtpTransfer {
    QString url;
    bool nobody = false;
    QByteArray customRequest;
    QList<QByteArray> quote;      // run before the transfer, before libcurl changes folder
    QList<QByteArray> postquote;  // run after a transfer that went well, on its connection
    QSaveFile* sink = nullptr;
    QByteArray* body = nullptr;
    QFile* source = nullptr;
    QByteArray lastReply;      // the server's last reply line
    bool renameTaken = false;  // a "350": the server took the name to rename from
    bool begun = false;        // a "1xx": the server opened the file and the data moved
    int code = 0;              // libcurl's result

    // The bound on silence an upload keeps itself: each reply line and each byte moved starts it
    // again. Zero: libcurl's own bounds apply.
    int stallMs = 0;
    QDeadlineTimer quiet;
    curl_off_t moved = 0;    // bytes moved either way so far
    bool silent = false;     // cut for silence
    QElapsedTimer listened;  // since the wait listener was last called

    void heard() {
        if (stallMs > 0) quiet.setRemainingTime(stallMs);
    }
};

namespace {

std::function<void()> g_waitListener;

size_t writeToSink(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<FtpTransfer*>(user);
    const qint64 len = qint64(size * n);
    if (!t) return size_t(len);
    if (t->sink) return t->sink->write(data, len) == len ? size_t(len) : 0;
    if (t->body) t->body->append(data, len);
    return size_t(len);
}

size_t readFromSource(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<FtpTransfer*>(user);
    if (!t) return 0;
    const qint64 got = t->source->read(data, qint64(size * n));
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

size_t keepReply(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<FtpTransfer*>(user);
    if (!t) return size * n;
    const QByteArray line = QByteArray(data, qsizetype(size * n)).trimmed();
    if (!line.isEmpty()) t->lastReply = line;
    if (line.startsWith("350")) t->renameTaken = true;
    if (line.startsWith('1')) t->begun = true;
    t->heard();
    return size * n;
}

// libcurl calls it at least once a second while a request runs, and after each piece of data.
int watchTransfer(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* t = static_cast<FtpTransfer*>(user);
    if (!t) return 0;
    if (dlnow + ulnow != t->moved) {
        t->moved = dlnow + ulnow;
        t->heard();
    }
    if (t->stallMs > 0 && t->quiet.hasExpired()) {
        t->silent = true;
        return 1;
    }
    if (g_waitListener && (!t->listened.isValid() || t->listened.elapsed() >= 40)) {
        t->listened.start();
        g_waitListener();
    }
    return 0;
}

// The socket accepts more of an upload only once little of it waits unsent: libcurl's count of
// bytes sent then follows what the line has taken, not what the system buffers hold.
int keepSendQueueShort(void*, curl_socket_t socket, curlsocktype) {
    const int unsent = 16 * 1024;
    setsockopt(socket, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &unsent, sizeof unsent);
    return CURL_SOCKOPT_OK;
}

// A name from a listing that is safe as a file name of a local folder.
bool safeLocalName(const QString& name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') &&
           !name.contains('\\') && !hasControlChar(name);
}

QDateTime parseMlsdTime(const QString& v) {
    QDateTime t = QDateTime::fromString(v.left(14), "yyyyMMddHHmmss");
    t.setTimeSpec(Qt::UTC);
    return t;
}

// One line of an MLSD reply: "type=file;size=12;modify=20240102103000; name".
std::optional<FtpEntry> parseMlsd(const QString& line) {
    const int space = line.indexOf(' ');
    if (space < 0) return std::nullopt;
    FtpEntry e;
    e.name = line.mid(space + 1);
    QString type;
    for (const QString& fact : line.left(space).split(';', Qt::SkipEmptyParts)) {
        const int eq = fact.indexOf('=');
        if (eq < 0) continue;
        const QString key = fact.left(eq).toLower();
        const QString value = fact.mid(eq + 1);
        if (key == "type")
            type = value.toLower();
        else if (key == "size")
            e.size = value.toLongLong();
        else if (key == "modify")
            e.modified = parseMlsdTime(value);
    }
    if (type == "cdir" || type == "pdir") return std::nullopt;
    e.folder = type == "dir";
    return e;
}

int monthNumber(const QString& name) {
    static const QStringList months{"jan", "feb", "mar", "apr", "may", "jun",
                                    "jul", "aug", "sep", "oct", "nov", "dec"};
    return int(months.indexOf(name.toLower())) + 1;
}

// One line of a LIST reply, in the Unix form or the DOS form. Times are taken as UTC.
std::optional<FtpEntry> parseList(const QString& line) {
    static const QRegularExpression unixForm(
        R"(^([\-dlbcps])\S*\s+\d+\s+(?:\S+\s+){1,2}(\d+)\s+([A-Za-z]{3})\s+(\d{1,2})\s+(\d{1,2}:\d{2}|\d{4})\s(.*)$)");
    static const QRegularExpression dosForm(
        R"(^(\d{2})-(\d{2})-(\d{2,4})\s+(\d{1,2}):(\d{2})\s*([AaPp][Mm])?\s+(<DIR>|\d+)\s+(.*)$)");
    FtpEntry e;
    if (const auto m = unixForm.match(line); m.hasMatch()) {
        const QChar kind = m.captured(1).at(0);
        if (kind != '-' && kind != 'd' && kind != 'l') return std::nullopt;
        e.folder = kind == 'd';
        e.size = m.captured(2).toLongLong();
        e.name = m.captured(6);
        if (kind == 'l') e.name = e.name.section(" -> ", 0, 0);
        const int month = monthNumber(m.captured(3));
        const int day = m.captured(4).toInt();
        const QString yearOrTime = m.captured(5);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (yearOrTime.contains(':')) {
            // No year: the last such date that is not in the future.
            const QTime time = QTime::fromString(yearOrTime.rightJustified(5, '0'), "HH:mm");
            e.modified = QDateTime(QDate(now.date().year(), month, day), time, Qt::UTC);
            if (e.modified > now.addDays(1)) e.modified = e.modified.addYears(-1);
        } else {
            e.modified = QDateTime(QDate(yearOrTime.toInt(), month, day), QTime(0, 0), Qt::UTC);
        }
    } else if (const auto d = dosForm.match(line); d.hasMatch()) {
        int year = d.captured(3).toInt();
        if (year < 100) year += year < 70 ? 2000 : 1900;
        int hour = d.captured(4).toInt();
        const QString ampm = d.captured(6).toUpper();
        if (ampm == "PM" && hour < 12) hour += 12;
        if (ampm == "AM" && hour == 12) hour = 0;
        e.modified = QDateTime(QDate(year, d.captured(1).toInt(), d.captured(2).toInt()),
                               QTime(hour, d.captured(5).toInt()), Qt::UTC);
        e.folder = d.captured(7) == "<DIR>";
        e.size = e.folder ? -1 : d.captured(7).toLongLong();
        e.name = d.captured(8);
    } else {
        return std::nullopt;
    }
    if (e.name == "." || e.name == "..") return std::nullopt;
    return e;
}

}  // namespace

Ftp::Ftp() : CurlClient(21) {}

Ftp::~Ftp() { disconnect(); }

void Ftp::setWaitListener(std::function<void()> listener) { g_waitListener = std::move(listener); }

bool Ftp::fail(const QString& text) {
    m_lastError = scrub(text);
    return false;
}

// Takes the password, in clear and URL-encoded, and any "user:password@" out of a text that may
// reach the screen.
QString Ftp::scrub(QString text) const {
    static const QRegularExpression userinfo(R"(//[^/\s@]*:[^/\s@]*@)");
    text.replace(userinfo, "//");
    return hidePassword(text);
}

bool Ftp::checkConnected() {
    m_lastError.clear();
    if (m_connected && m_curl) return true;
    return fail("Non connesso al server FTP");
}

bool Ftp::readyFor(const QString& remoteName) {
    if (!checkConnected()) return false;
    if (remoteName.isEmpty() || hasControlChar(remoteName))
        return fail("Nome del file remoto non valido");
    return true;
}

QString Ftp::absolute(const QString& path) const {
    const QString base = path.startsWith('/') ? QStringLiteral("/") : m_folder;
    const bool rooted = base.startsWith('/');
    QStringList parts;
    for (const QString& c : (base + '/' + path).split('/', Qt::SkipEmptyParts)) {
        if (c == ".") continue;
        if (c == "..") {
            if (!parts.isEmpty() && parts.last() != "..")
                parts.removeLast();
            else if (!rooted)
                parts << c;  // above the login folder of a server that hides its paths
            continue;
        }
        parts << c;
    }
    return rooted ? '/' + parts.join('/') : parts.join('/');
}

// The URL of a remote path. A rooted path starts with "%2F" so that libcurl changes to it in one
// CWD from the top; every name is percent-encoded, dots too, so the URL parser never folds "..".
QString Ftp::url(const QString& absolutePath, bool folder) const {
    QStringList encoded;
    for (const QString& c : absolutePath.split('/', Qt::SkipEmptyParts))
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(c, QByteArray(), "."));
    QString path = encoded.join('/');
    if (absolutePath.startsWith('/'))
        path = "%2F" + path + (folder ? "/" : "");
    else if (folder && !path.isEmpty())
        path += '/';  // "" is the login folder itself
    return serverUrl(QStringLiteral("ftp")) + '/' + path;
}

bool Ftp::perform(FtpTransfer& t, const QString& what) {
    CURL* c = m_curl.get();
    curl_easy_reset(c);  // keeps the open connection
    // The reply to an upload comes once the server has all the data, which may still be on its
    // way long after libcurl handed over the last byte: libcurl's bound on replies would cut a
    // slow transfer that is still sending, so the upload bounds its silences itself.
    if (t.source) {
        t.stallMs = m_stallTimeout * 1000;
        t.heard();
    }
    setCommonOptions(c, t.url, "ftp", t.source ? INT_MAX / 1000 : m_stallTimeout, m_tls);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, watchTransfer);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, long(connectTimeout()) * 1000L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(m_stallTimeout));
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    if (!m_passive) curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, keepReply);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeToSink);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    if (t.nobody) curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (!t.customRequest.isEmpty())
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, t.customRequest.constData());
    curl_slist* quote = nullptr;
    for (const QByteArray& command : t.quote) quote = curl_slist_append(quote, command.constData());
    if (quote) curl_easy_setopt(c, CURLOPT_QUOTE, quote);
    curl_slist* postquote = nullptr;
    for (const QByteArray& command : t.postquote)
        postquote = curl_slist_append(postquote, command.constData());
    if (postquote) curl_easy_setopt(c, CURLOPT_POSTQUOTE, postquote);
    if (t.source) {
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, readFromSource);
        curl_easy_setopt(c, CURLOPT_READDATA, &t);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(t.source->size()));
        curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, keepSendQueueShort);
    }
    CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_ABORTED_BY_CALLBACK && t.silent) rc = CURLE_OPERATION_TIMEDOUT;
    t.code = rc;
    // The handle outlives `t`: a reply read later (the QUIT) must not reach it, and has the
    // bound on replies.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_stallTimeout));
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, nullptr);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(c, CURLOPT_READDATA, nullptr);
    curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(c, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(quote);
    curl_slist_free_all(postquote);
    if (rc == CURLE_OK) return true;
    QString why = t.source ? reason::curlSending(rc, t.begun) : reason::curl(rc);
    if (rc == CURLE_WRITE_ERROR && t.sink && t.sink->error() != QFileDevice::NoError)
        why += ": " + reason::file(*t.sink);
    return fail(what + ": " + why + reason::serverReply(t.lastReply));
}

int Ftp::connect() {
    disconnect();
    m_lastError.clear();
    if (!m_settingsError.isEmpty()) return fail(m_settingsError);
    if (host().isEmpty()) return fail("Manca l'indirizzo del server FTP");
    if (!validHost(host()))
        return fail("L'indirizzo del server FTP \"" + host() + "\" non è valido");
    if (port() < 1 || port() > 65535)
        return fail(QString("La porta %1 del server FTP non è valida").arg(port()));
    if (credentialsHaveControlChar())
        return fail("L'utente o la password del server FTP contiene un carattere di controllo");
    m_curl.reset(curl_easy_init());
    if (!m_curl) return fail("Il collegamento FTP non si è potuto avviare");
    m_folder.clear();
    m_entries.clear();
    m_mlsd = true;
    FtpTransfer t;
    t.url = url(QString(), true);
    t.nobody = true;
    if (!perform(t, QString("Impossibile collegarsi al server %1:%2").arg(host()).arg(port()))) {
        m_curl.reset();
        return 0;
    }
    char* entry = nullptr;
    curl_easy_getinfo(m_curl.get(), CURLINFO_FTP_ENTRY_PATH, &entry);
    const QString entryPath = entry ? QString::fromUtf8(entry) : QString();
    m_loginFolder = entryPath.startsWith('/') ? entryPath : QString();
    m_folder = m_loginFolder;
    m_connected = true;
    return 1;
}

QString withReason(const QString& message, const QString& reason) {
    return reason.isEmpty() ? message : message + '\n' + reason;
}

void Ftp::disconnect() {
    m_curl.reset();  // sends QUIT on the open connection
    m_connected = false;
}

int Ftp::changeFolder(const QString& folder) {
    if (!checkConnected()) return 0;
    if (hasControlChar(folder)) return fail("Nome della cartella remota non valido");
    const QString target = absolute(folder);
    FtpTransfer t;
    t.url = url(target, true);
    t.nobody = true;
    if (!perform(t, "Impossibile entrare nella cartella remota \"" + target + '"')) return 0;
    m_folder = target;
    return 1;
}

int Ftp::download(const QString& remoteName, const QString& localPath) {
    if (!readyFor(remoteName)) return 0;
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly))
        return fail("Impossibile scrivere \"" + localPath + "\": " + reason::file(file));
    FtpTransfer t;
    t.url = url(absolute(remoteName), false);
    t.sink = &file;
    if (!perform(t, "Impossibile scaricare \"" + remoteName + '"'))
        return 0;  // file discards its temp
    if (!file.commit())
        return fail("Impossibile scrivere \"" + localPath + "\": " + reason::file(file));
    return 1;
}

int Ftp::downloadMatching(const QString& pattern, const QString& localFolder) {
    if (!checkConnected()) return 0;
    if (!QFileInfo(localFolder).isDir())
        return fail("La cartella locale \"" + localFolder + "\" non esiste");
    QList<FtpEntry> found;
    if (!listWith(m_mlsd, found)) return 0;
    QStringList names, skipped;
    for (const FtpEntry& e : found) {
        if (e.folder || !paths::wildcardMatch(pattern, e.name)) continue;
        const QString local = QDir(localFolder).filePath(e.name);
        if (safeLocalName(e.name) && paths::isInside(localFolder, local))
            names << e.name;
        else
            skipped << e.name;
    }
    int fetched = 0;
    for (const QString& name : names) {
        if (!download(name, QDir(localFolder).filePath(name))) return 0;
        ++fetched;
    }
    if (!skipped.isEmpty())
        m_lastError = scrub("Nomi di file remoti non sicuri, non scaricati: " + skipped.join(", "));
    else if (fetched == 0)
        m_lastError = "Nessun file remoto corrisponde a \"" + pattern + '"';
    return fetched;
}

int Ftp::upload(const QString& localPath, const QString& remoteName) {
    if (!readyFor(remoteName)) return 0;
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail("Impossibile leggere \"" + localPath + "\": " + reason::file(file));
    const QString what = "Impossibile inviare \"" + remoteName + '"';
    // The data goes to a temporary name beside the target and is renamed over the earlier file
    // once whole: killed or cut off half-way, the transfer leaves the earlier file as it was.
    // After the transfer the server is in the target's folder, so the commands name files without
    // their folder.
    const QString partial = remoteName + QLatin1String(kPartialSuffix);
    const QByteArray target = absolute(remoteName).section('/', -1).toUtf8();
    FtpTransfer t;
    t.url = url(absolute(partial), false);
    t.source = &file;
    t.postquote = {"RNFR " + target + kPartialSuffix, "RNTO " + target};
    if (perform(t, what)) return 1;
    // A server that will not have the temporary name at all (a 5xx to its STOR) may take the real
    // one. A passing refusal (4xx) is not tried on the real name, where a failure could cost the
    // earlier file.
    const bool nameRefused = t.code == CURLE_UPLOAD_FAILED && t.lastReply.startsWith('5');
    if (t.code != CURLE_QUOTE_ERROR && !nameRefused) {
        const QString reason = m_lastError;
        deleteFile(partial);  // a cut transfer: nothing half-sent stays behind
        m_lastError = reason;
        return 0;
    }
    // The file is whole on the server under the temporary name. A server that took the name to
    // rename from but refused the new one may not rename over an existing file: only for it does
    // the earlier file go first.
    if (t.renameTaken) {
        FtpTransfer again;
        again.url = url(m_folder, true);
        again.nobody = true;
        again.quote = {"DELE " + absolute(remoteName).toUtf8(),
                       "RNFR " + absolute(partial).toUtf8(),
                       "RNTO " + absolute(remoteName).toUtf8()};
        if (perform(again, what)) {
            m_lastError.clear();
            return 1;
        }
    }
    // A server that refuses the temporary name or does not rename at all (an account that may
    // only store): the file goes straight to its name, and the temporary file away where the
    // server allows.
    file.seek(0);
    FtpTransfer direct;
    direct.url = url(absolute(remoteName), false);
    direct.source = &file;
    const bool sent = perform(direct, what);
    QString reason = m_lastError;
    // Cut after the server opened the file, the store has replaced the earlier file with the
    // start of this one: better none than half an order, and where the server keeps it, the
    // clerk must know.
    if (!sent && direct.begun && !deleteFile(remoteName))
        reason += "\nSul server può essere rimasta una parte del file con il nome \"" + remoteName +
                  "\": inviarlo di nuovo.";
    if (!nameRefused) deleteFile(partial);
    m_lastError = sent ? QString() : reason;
    return sent ? 1 : 0;
}

int Ftp::deleteFile(const QString& remoteName) {
    if (!readyFor(remoteName)) return 0;
    // Quoted commands run before libcurl changes folder, so the name goes with its full path.
    FtpTransfer t;
    t.url = url(m_folder, true);
    t.nobody = true;
    t.quote = {"DELE " + absolute(remoteName).toUtf8()};
    return perform(t, "Impossibile eliminare \"" + remoteName + '"') ? 1 : 0;
}

int Ftp::list() {
    m_entries.clear();
    if (!checkConnected()) return 0;
    QList<FtpEntry> found;
    if (!listWith(m_mlsd, found)) return 0;
    m_entries = found;
    return 1;
}

// MLSD gives exact sizes and UTC times; a server without it is read through LIST.
bool Ftp::listWith(bool mlsd, QList<FtpEntry>& out) {
    QByteArray body;
    FtpTransfer t;
    t.url = url(m_folder, true);
    t.body = &body;
    if (mlsd) t.customRequest = "MLSD";
    if (!perform(t, "Impossibile elencare la cartella remota \"" + m_folder + '"')) {
        const bool reachable = t.lastReply.startsWith('5');  // the server refused the command
        if (!mlsd || !reachable) return false;
        if (!listWith(false, out)) return false;
        m_mlsd = false;
        return true;
    }
    m_lastError.clear();
    out.clear();
    for (const QByteArray& raw : body.split('\n')) {
        const QString line = QString::fromUtf8(raw).remove('\r');
        if (line.trimmed().isEmpty()) continue;
        if (auto e = mlsd ? parseMlsd(line) : parseList(line)) out << *e;
    }
    return true;
}

}  // namespace platform
