/*
 * Checks a message's server, addresses and attachment, then sends it over SMTP through a libcurl
 * easy handle as a two-part MIME body: a quoted-printable UTF-8 text part and a base64 attachment.
 * A Cleanup object owns the easy handle, the recipient and header lists and the MIME tree, so
 * every early return frees what was made so far. libcurl's debug trace feeds keepDialogue, which
 * remembers the last refused reply and the command it answered. After a failed transfer,
 * refusalReason and that reply make the error text, which passes through hidePassword. Checks that
 * fail before any connection return kRefused; a failed transfer returns the libcurl code.
 */
#include "platform/mail.h"

#include <curl/curl.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include "platform/reasons.h"

namespace platform {
namespace {

// An address that goes into the SMTP envelope and the headers as it is: nothing that could end
// a command or a header line, or add a second address.
bool validAddress(const QString& a) {
    static const QRegularExpression re(R"(^[^\s<>,;"()\\]+@[^\s<>,;"()\\@]+$)");
    return !hasControlChar(a) && re.match(a).hasMatch();
}

// RFC 2047 encoded words: the text reaches the reader exactly, blanks at its ends included.
QByteArray encodedHeader(const QString& text) {
    QByteArray out;
    // Each run of 30 QString units is Base64-encoded from its UTF-8 bytes as its own encoded word,
    // joined by single spaces: a 70-character subject gives three words of 30, 30 and 10
    // characters. An empty text gives an empty result.
    for (qsizetype i = 0; i < text.size(); i += 30) {
        if (!out.isEmpty()) out += ' ';
        out += "=?UTF-8?B?" + text.mid(i, 30).toUtf8().toBase64() + "?=";
    }
    return out;
}

QByteArray rfc2822Date() {
    const QDateTime now = QDateTime::currentDateTime();
    // The offset from UTC in minutes is written as a sign and hhmm: -90 minutes gives "-0130", 120
    // gives "+0200". The C locale keeps day and month names in English whatever the system
    // language.
    const int off = now.offsetFromUtc() / 60;
    return QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() +
           QString::asprintf("%c%02d%02d", off < 0 ? '-' : '+', qAbs(off) / 60, qAbs(off) % 60)
               .toLatin1();
}

// Null members are skipped, so an early return at any step frees only what exists; the MIME tree
// and the lists go before the easy handle they were set on.
struct Cleanup {
    CURL* curl = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* rcpt = nullptr;
    curl_slist* headers = nullptr;
    ~Cleanup() {
        if (mime) curl_mime_free(mime);
        if (rcpt) curl_slist_free_all(rcpt);
        if (headers) curl_slist_free_all(headers);
        if (curl) curl_easy_cleanup(curl);
    }
};

// The server's last refusal (4xx, 5xx) and the command it answered, so that the reason names the
// step; a later QUIT does not hide it. Only a command's first word is kept, never its arguments
// (AUTH carries the password).
struct Dialogue {
    // Upper-cased first word of the latest command line sent.
    QByteArray lastCommand;
    // The whole latest reply line beginning with 4 or 5.
    QByteArray refusal;
    // What lastCommand held when that refusal arrived.
    QByteArray refusedCommand;
};

// Fed by libcurl's trace of the dialogue, the only place an SMTP reply line reaches.
int keepDialogue(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    // Only header data in either direction carries commands and replies; libcurl's informational
    // text and body data are ignored. The callback always returns 0.
    if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT) return 0;
    auto* d = static_cast<Dialogue*>(user);
    QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
    // A chunk may hold several lines; only its last one is kept, so a multi-line reply is judged
    // by its final line.
    line = line.mid(line.lastIndexOf('\n') + 1).trimmed();
    if (line.isEmpty()) return 0;
    if (type == CURLINFO_HEADER_OUT) {
        const qsizetype end = line.indexOf(' ');
        d->lastCommand = (end < 0 ? line : line.left(end)).toUpper();
    } else if (line.startsWith('4') || line.startsWith('5')) {
        d->refusal = line;
        d->refusedCommand = d->lastCommand;
    }
    return 0;
}

QString refusalReason(CURLcode rc, const QByteArray& command) {
    // Only with these two codes does the refused command pick a step-specific text; any other
    // code, or a refusal to a command other than MAIL, RCPT or DATA, falls back to the general
    // libcurl reason.
    if (rc == CURLE_SEND_ERROR || rc == CURLE_WEIRD_SERVER_REPLY) {
        if (command == "MAIL") return QStringLiteral("il server ha rifiutato il mittente");
        if (command == "RCPT") return QStringLiteral("il server ha rifiutato il destinatario");
        if (command == "DATA") return QStringLiteral("il server ha rifiutato il messaggio");
    }
    return platform::reason::curl(rc);
}

constexpr int kRefused = 1;  // result of a send refused before reaching the server

}  // namespace

MailTls mailTlsFromText(const QString& text) {
    // Any text other than "none" or "smtps" after trimming and lower-casing, the empty text
    // included, gives StartTls.
    const QString t = text.trimmed().toLower();
    if (t == QStringLiteral("none")) return MailTls::None;
    if (t == QStringLiteral("smtps")) return MailTls::Smtps;
    return MailTls::StartTls;
}

Mail::Mail() : CurlClient(25) {}

int Mail::send(const MailMessage& m, QString& errorText) const {
    errorText.clear();
    // These checks run before libcurl is touched, so a bad setting, address or attachment never
    // opens a connection; each returns kRefused with its own text.
    if (host().isEmpty() || !validHost(host())) {
        errorText = QStringLiteral("Server di posta non valido: \"%1\"").arg(host());
        return kRefused;
    }
    if (!validAddress(m.from)) {
        errorText = QStringLiteral("Indirizzo del mittente non valido: \"%1\"").arg(m.from);
        return kRefused;
    }
    if (!validAddress(m.to)) {
        errorText = QStringLiteral("Indirizzo del destinatario non valido: \"%1\"").arg(m.to);
        return kRefused;
    }
    // isFile() is false for a folder as well as for a missing path.
    if (!QFileInfo(m.attachment).isFile()) {
        errorText = QStringLiteral("Il file allegato %1 non esiste").arg(m.attachment);
        return kRefused;
    }

    Cleanup c;
    c.curl = curl_easy_init();
    if (!c.curl) {
        errorText = QStringLiteral("Impossibile preparare l'invio della posta");
        return kRefused;
    }
    // The scheme chooses TLS from the first byte for Smtps; the flag passed last is true only for
    // StartTls.
    const QString url =
        serverUrl(m_tls == MailTls::Smtps ? QStringLiteral("smtps") : QStringLiteral("smtp"));
    setCommonOptions(c.curl, url, "smtp,smtps", m_timeout, m_tls == MailTls::StartTls);
    const QByteArray from = '<' + m.from.toUtf8() + '>';
    Dialogue dialogue;
    curl_easy_setopt(c.curl, CURLOPT_DEBUGFUNCTION, keepDialogue);
    curl_easy_setopt(c.curl, CURLOPT_DEBUGDATA, &dialogue);
    curl_easy_setopt(c.curl, CURLOPT_VERBOSE, 1L);  // feeds keepDialogue only, nothing is printed
    // The total time of the send, connection and attachment included, is bounded: the default of
    // 120 seconds gives 120000 ms.
    curl_easy_setopt(c.curl, CURLOPT_TIMEOUT_MS, long(m_timeout) * 1000L);
    curl_easy_setopt(c.curl, CURLOPT_MAIL_FROM, from.constData());
    c.rcpt = curl_slist_append(nullptr, ('<' + m.to.toUtf8() + '>').constData());
    curl_easy_setopt(c.curl, CURLOPT_MAIL_RCPT, c.rcpt);

    // The subject is the only header encoded; the addresses go out as validated. libcurl takes the
    // top-level headers of a MIME mail through CURLOPT_HTTPHEADER.
    const QByteArray headerLines[] = {
        "Date: " + rfc2822Date(),
        "From: <" + m.from.toUtf8() + '>',
        "To: <" + m.to.toUtf8() + '>',
        "Subject: " + encodedHeader(m.subject),
    };
    for (const QByteArray& h : headerLines) c.headers = curl_slist_append(c.headers, h.constData());
    curl_easy_setopt(c.curl, CURLOPT_HTTPHEADER, c.headers);

    c.mime = curl_mime_init(c.curl);
    curl_mimepart* text = curl_mime_addpart(c.mime);
    const QByteArray body = m.body.toUtf8();
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    curl_mimepart* file = curl_mime_addpart(c.mime);
    const QFileInfo fi(m.attachment);
    // The attachment is checked again here, since it may have become unreadable since the isFile()
    // test; encodeName gives the path in the local 8-bit encoding.
    if (curl_mime_filedata(file, QFile::encodeName(fi.absoluteFilePath()).constData()) !=
        CURLE_OK) {
        errorText = QStringLiteral("Il file allegato %1 non si può leggere").arg(m.attachment);
        return kRefused;
    }
    curl_mime_filename(file, fi.fileName().toUtf8().constData());
    // Only a .pdf suffix, in any case, gets its own type; every other file goes out as generic
    // bytes.
    curl_mime_type(file, fi.suffix().compare("pdf", Qt::CaseInsensitive) == 0
                             ? "application/pdf"
                             : "application/octet-stream");
    curl_mime_encoder(file, "base64");
    curl_easy_setopt(c.curl, CURLOPT_MIMEPOST, c.mime);
    curl_easy_setopt(c.curl, CURLOPT_UPLOAD, 1L);

    const CURLcode rc = curl_easy_perform(c.curl);
    // Any other code is nonzero; the reason pairs the step-specific or libcurl text with the
    // server's refusal line, and the whole text passes through hidePassword before the caller sees
    // it.
    if (rc == CURLE_OK) return 0;
    const QString why = refusalReason(rc, dialogue.refusedCommand) +
                        platform::reason::serverReply(dialogue.refusal);
    errorText = hidePassword(QStringLiteral("Invio a %1 non riuscito: %2").arg(m.to, why));
    return int(rc);
}

}  // namespace platform
