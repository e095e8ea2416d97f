/*
 * Download window for the PDF manual, built on DownloadWindow. The constructor passes in the
 * window's texts, target names the remote folder, the file and the local path, failed turns each
 * failure outcome into a warning, and succeeded tells the user where the file went and then closes
 * the window.
 */
#include "shell/ui/trxmanuale.h"

#include "common/ui/msgbox.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace {
const QString kTitle = QStringLiteral("Attenzione");
}  // namespace

trxManuale::trxManuale(QWidget* parent)
    : DownloadWindow(
          parent, "trxManuale",
          {QStringLiteral("Scarica Manuale"), platform::Settings::text(platform::Key::SupportMaker),
           QStringLiteral(
               "Questo programma permette di scaricare il Manuale Gestione Ordini: una guida "
               "pratica per imparare ad usare Tuvo"),
           QStringLiteral("Scarica Manuale")}) {}

void trxManuale::annulla() { unloadMe(); }

// The three parts are the remote folder, the file name, and the local path converted to native
// separators by paths::native.
trxManuale::Target trxManuale::target() const {
    return {QStringLiteral("manuali"), QStringLiteral("Manuale_TUVO.pdf"),
            platform::paths::native(QStringLiteral("c:\\omba\\Manuale_TUVO.pdf"))};
}

void trxManuale::failed(const shell::software::Fetch& f) {
    using shell::software::Outcome;
    // Done shows nothing here; listing it keeps every outcome covered by the switch.
    switch (f.outcome) {
        case Outcome::NotConnected:
            // Each message goes through m_ftp.withError; this first one also names the server's
            // host.
            msg::show(m_ftp.withError(QStringLiteral("Impossibile connettersi al server ") +
                                      m_ftp.host() + QStringLiteral(". Riprovare più tardi")),
                      msg::Icon::Warning, kTitle);
            break;
        case Outcome::NoFolder:
            msg::show(
                m_ftp.withError(QStringLiteral("La Directory 'manuali' non esiste sul server ")),
                msg::Icon::Warning, kTitle);
            break;
        case Outcome::NotFetched:
            msg::show(m_ftp.withError(QStringLiteral(
                          "Impossibile effettuare il download del file. Riprovare più tardi")),
                      msg::Icon::Warning, kTitle);
            break;
        case Outcome::Done:
            break;
    }
}

void trxManuale::succeeded() {
    msg::show(
        QStringLiteral(
            "File scaricato!\nATTENZIONE: Il Manuale è stato salvato sulla cartella: Risorse del "
            "computer (C:) > Programmi > Tuvo"),
        msg::Icon::Information, QStringLiteral("Avviso"));
    // The window closes only after the user has dismissed the notice.
    unloadMe();
}
