/*
 * Maps libcurl result codes, errno values and Qt file errors onto fixed Italian reasons. curl is
 * the one table for transfer codes, and curlSending puts a "not sent whole" note in front of it
 * when an upload was cut short. For file operations, file and systemError first recover an error
 * number from Qt's text by comparing it with strerror in the current locale and in the C locale,
 * then pass it to errnoText; file falls back to a text for the QFileDevice error kind. serverReply
 * adds a server's refusal line as detail.
 */
#include "platform/reasons.h"

#include <curl/curl.h>
#include <locale.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstring>

namespace platform::reason {

QString curl(int curlCode) {
    // The int is cast back to CURLcode so the cases can use libcurl's names; CURLE_OK gives an
    // empty string.
    switch (CURLcode(curlCode)) {
        case CURLE_OK:
            return {};
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return QStringLiteral("indirizzo del server non valido");
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return QStringLiteral("il nome del server non è stato trovato");
        case CURLE_COULDNT_CONNECT:
            return QStringLiteral(
                "il server non accetta la connessione (spento, irraggiungibile o "
                "su un'altra porta)");
        case CURLE_WEIRD_SERVER_REPLY:
            return QStringLiteral("il server ha dato una risposta non riconosciuta");
        case CURLE_REMOTE_ACCESS_DENIED:
            return QStringLiteral(
                "la cartella o il file non esiste sul server, o l'accesso non "
                "è permesso");
        // All of these are failures of FTP's separate data connection, in passive (PASV, 227
        // reply) or active (PORT, accept) mode.
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_FTP_ACCEPT_TIMEOUT:
        case CURLE_FTP_WEIRD_PASV_REPLY:
        case CURLE_FTP_WEIRD_227_FORMAT:
        case CURLE_FTP_CANT_GET_HOST:
        case CURLE_FTP_PORT_FAILED:
            return QStringLiteral(
                "la connessione dei dati con il server non è riuscita "
                "(modalità passiva o attiva)");
        case CURLE_FTP_COULDNT_SET_TYPE:
            return QStringLiteral("il server non accetta il trasferimento binario");
        case CURLE_PARTIAL_FILE:
            return QStringLiteral("il file è arrivato incompleto");
        case CURLE_FTP_COULDNT_RETR_FILE:
            return QStringLiteral("il server non ha consegnato il file");
        case CURLE_QUOTE_ERROR:
            return QStringLiteral("il server ha rifiutato il comando");
        case CURLE_HTTP_RETURNED_ERROR:
            return QStringLiteral("il server ha risposto con un errore");
        case CURLE_WRITE_ERROR:
            return QStringLiteral("il file ricevuto non si può scrivere sul disco");
        case CURLE_UPLOAD_FAILED:
            return QStringLiteral("il server ha rifiutato il file inviato");
        case CURLE_READ_ERROR:
            return QStringLiteral("il file da inviare non si può leggere");
        case CURLE_OUT_OF_MEMORY:
            return QStringLiteral("memoria insufficiente");
        case CURLE_OPERATION_TIMEDOUT:
            return QStringLiteral("il server non ha risposto in tempo");
        case CURLE_RANGE_ERROR:
        case CURLE_BAD_DOWNLOAD_RESUME:
            return QStringLiteral("il server non sa riprendere il trasferimento");
        // Failures of the TLS handshake or of local certificate and engine setup share this text;
        // a server certificate that cannot be trusted has its own text below.
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_CLIENTCERT:
            return QStringLiteral("la connessione protetta (TLS) con il server non è riuscita");
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return QStringLiteral("il certificato del server non è valido o non è riconosciuto");
        case CURLE_USE_SSL_FAILED:
            return QStringLiteral("il server non offre la connessione protetta (TLS) richiesta");
        case CURLE_ABORTED_BY_CALLBACK:
            return QStringLiteral("operazione interrotta");
        case CURLE_GOT_NOTHING:
            return QStringLiteral("il server ha chiuso la connessione senza rispondere");
        case CURLE_SEND_ERROR:
            return QStringLiteral("errore nell'invio dei dati al server");
        case CURLE_RECV_ERROR:
            return QStringLiteral("errore nella ricezione dei dati dal server");
        case CURLE_FILESIZE_EXCEEDED:
            return QStringLiteral("il file è troppo grande");
        case CURLE_LOGIN_DENIED:
        case CURLE_AUTH_ERROR:
            return QStringLiteral("il server non ha accettato l'utente o la password");
        case CURLE_REMOTE_DISK_FULL:
            return QStringLiteral("il disco del server è pieno");
        case CURLE_REMOTE_FILE_EXISTS:
            return QStringLiteral("il file esiste già sul server");
        case CURLE_REMOTE_FILE_NOT_FOUND:
            return QStringLiteral("il file non esiste sul server");
        case CURLE_AGAIN:
            return QStringLiteral("il server non è pronto, riprovare");
        // Any code not listed above shows its number, so an unmapped failure can still be looked
        // up.
        default:
            return QStringLiteral("errore di comunicazione con il server (codice %1)")
                .arg(curlCode);
    }
}

QString curlSending(int curlCode, bool begun) {
    // With begun true, CURLE_SEND_ERROR gives "il file non è stato inviato per intero: errore
    // nell'invio dei dati al server"; with begun false only the part after the colon.
    const QString cut = QStringLiteral("il file non è stato inviato per intero");
    const CURLcode code = CURLcode(curlCode);
    // the server did not confirm the whole file
    if (code == CURLE_PARTIAL_FILE) return cut;
    // Before the server opened the file the plain reason is enough; CURLE_OK stays empty, and a
    // quote error comes after a whole transfer, so the file was not cut.
    if (!begun || code == CURLE_OK || code == CURLE_QUOTE_ERROR) return curl(curlCode);
    return cut + ": " + curl(curlCode);
}

QString errnoText(int error) {
    // Pairs such as EACCES and EPERM, EMFILE and ENFILE, EBUSY and ETXTBSY share one text; any
    // other number is shown in the generic text.
    switch (error) {
        case ENOENT:
            return QStringLiteral("il file o la cartella non esiste");
        case EACCES:
        case EPERM:
            return QStringLiteral("permesso negato");
        case ENOSPC:
            return QStringLiteral("spazio esaurito sul disco");
        case EDQUOT:
            return QStringLiteral("quota del disco superata");
        case EROFS:
            return QStringLiteral("il disco è in sola lettura");
        case EISDIR:
            return QStringLiteral("è una cartella, non un file");
        case ENOTDIR:
            return QStringLiteral("una parte del percorso non è una cartella");
        case EEXIST:
            return QStringLiteral("esiste già");
        case ENOTEMPTY:
            return QStringLiteral("la cartella non è vuota");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("troppi file aperti");
        case EIO:
            return QStringLiteral("errore di lettura o scrittura del disco");
        case ENAMETOOLONG:
            return QStringLiteral("nome troppo lungo");
        case EBUSY:
        case ETXTBSY:
            return QStringLiteral("il file è in uso");
        case ELOOP:
            return QStringLiteral("troppi collegamenti simbolici nel percorso");
        case EFBIG:
            return QStringLiteral("il file è troppo grande");
        case EXDEV:
            return QStringLiteral("non si può spostare su un altro disco");
        case ENOMEM:
            return QStringLiteral("memoria insufficiente");
        case EINVAL:
            return QStringLiteral("nome o operazione non validi");
        case ENXIO:
        case ENODEV:
            return QStringLiteral("il dispositivo non esiste");
        default:
            return QStringLiteral("errore del sistema (codice %1)").arg(error);
    }
}

namespace {

// The error number whose text Qt put in `qtText`: Qt takes strerror() in the system's language,
// except a few texts it keeps in English, which are also C's.
int errorNumberIn(const QString& qtText) {
    // Trimmed so that a trailing newline or space in Qt's text does not stop an exact match.
    const QString text = qtText.trimmed();
    // 0 means no number was found; callers then fall back to their own generic text.
    if (text.isEmpty()) return 0;
    // The C locale is made once and kept for the whole run; when newlocale fails it is null and
    // only the system-language texts are compared.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    int best = 0;
    qsizetype bestLength = 0;
    // Every error number from 1 to 133 is tried, each with its text in the system's language and
    // in the C locale.
    for (int e = 1; e < 134; ++e) {
        const std::array<QString, 2> names{
            QString::fromLocal8Bit(strerror(e)),
            cLocale ? QString::fromLocal8Bit(strerror_l(e, cLocale)) : QString()};
        for (const QString& name : names) {
            // Numbers without a real text come back as "Unknown error N" and must not match; an
            // empty name would match any text through endsWith.
            if (name.isEmpty() || name.startsWith(QLatin1String("Unknown error"))) continue;
            // An exact match ends the search at once.
            if (text == name) return e;
            // a text that carries the reason after its own words keeps the longest match
            if (text.endsWith(name) && name.size() > bestLength) {
                // With Qt's text "Cannot open x: No such file or directory", ENOENT's C text ends
                // it and is kept unless a longer text also ends it.
                best = e;
                bestLength = name.size();
            }
        }
    }
    // 0 when no text matched, neither whole nor as an ending.
    return best;
}

QString kindText(QFileDevice::FileError kind) {
    switch (kind) {
        case QFileDevice::NoError:
            return {};
        case QFileDevice::ReadError:
            return QStringLiteral("errore di lettura");
        case QFileDevice::WriteError:
            return QStringLiteral("errore di scrittura");
        case QFileDevice::FatalError:
            return QStringLiteral("errore grave del file");
        case QFileDevice::ResourceError:
            return QStringLiteral("risorse esaurite (disco pieno o troppi file aperti)");
        case QFileDevice::OpenError:
            return QStringLiteral("il file non si può aprire");
        case QFileDevice::AbortError:
            return QStringLiteral("operazione annullata");
        case QFileDevice::TimeOutError:
            return QStringLiteral("tempo scaduto");
        case QFileDevice::RemoveError:
            return QStringLiteral("il file non si può eliminare");
        case QFileDevice::RenameError:
            return QStringLiteral("il file non si può rinominare");
        case QFileDevice::PositionError:
            return QStringLiteral("posizione non valida nel file");
        case QFileDevice::ResizeError:
            return QStringLiteral("il file non si può ridimensionare");
        case QFileDevice::PermissionsError:
            return QStringLiteral("i permessi del file non si possono cambiare");
        case QFileDevice::CopyError:
            return QStringLiteral("il file non si può copiare");
        case QFileDevice::UnspecifiedError:
            break;
    }
    // UnspecifiedError, and any value not listed in the switch, gets this generic text.
    return QStringLiteral("errore sconosciuto del file");
}

}  // namespace

QString file(QFileDevice::FileError kind, const QString& qtText) {
    // A recognised error number wins over the kind: an OpenError whose text is ENOENT's gives "il
    // file o la cartella non esiste" instead of "il file non si può aprire".
    if (const int e = errorNumberIn(qtText)) return errnoText(e);
    return kindText(kind);
}

// Both the kind and the text come from the device's last error.
QString file(const QFileDevice& device) { return file(device.error(), device.errorString()); }

QString systemError(const QString& qtText) {
    const int e = errorNumberIn(qtText);
    // With no kind to fall back on, an unrecognised text gives the generic system error.
    return e ? errnoText(e) : QStringLiteral("errore del sistema");
}

QString serverReply(const QByteArray& line) {
    const QByteArray l = line.trimmed();
    // Only a reply starting with 4 or 5 is a refusal; an empty line or a 1xx, 2xx or 3xx reply
    // adds nothing.
    if (l.isEmpty() || (l.at(0) != '4' && l.at(0) != '5')) return {};
    // "550 No such file" gives " (risposta del server: 550 No such file)"; the leading space lets
    // it follow a reason directly.
    return QStringLiteral(" (risposta del server: %1)").arg(QString::fromUtf8(l));
}

}  // namespace platform::reason
