/*
 * "Aggiornamento Listini OMBA/JUX" window. A run fetches the wholesaler files over FTP when
 * w_tipoftp is 0, loads the A, T and X files into the main database, and then imports the offers
 * when Promozioni is checked. m_day is fixed at the start of each run, so the fetch and every file
 * name share one date. Texts go to Label3 and progress to the bar through DownloadForm.
 */
#include "downloads/ui/trxlis.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "common/clock.h"
#include "common/context.h"
#include "common/db.h"
#include "common/ui/msgbox.h"
#include "downloads/offers.h"
#include "downloads/wholesalerfetch.h"
#include "downloads/wholesalerfiles.h"
#include "downloads/wholesalerload.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace {

// The native local folder and file paths are built from this folder.
QString dataFolder() { return ctx().drive + QStringLiteral("\\omba"); }

}  // namespace

TrxLis::TrxLis(QWidget* parent)
    : DownloadForm(parent, QStringLiteral("TrxLis"),
                   QStringLiteral("Aggiornamento Listini OMBA/JUX")) {}

void TrxLis::formLoad() { loadChoices(true); }

// Before the first run, the date falls back to today.
QDate TrxLis::day() const { return m_day.isValid() ? m_day : clock_::today(); }

void TrxLis::aggiorna() {
    if (!beginRun()) return;
    // one date for the fetch and every file, also when the run passes midnight
    m_day = clock_::today();
    // Only w_tipoftp 0 fetches; any other value loads the files already in the folder.
    if (ctx().w_tipoftp == 0) {
        scarico_velt();
        // Only an esito of 0 ends the run here; any other value goes on to the load.
        if (ctx().w_ftp_esito == 0) return closingStep();
    }
    // With Listino unchecked, nothing is loaded and no offers are imported either.
    if (!m_lis->isChecked()) return closingStep();
    m_Label4->hide();
    repaint();
    if (load()) {
        // Offers are imported only after a successful load. With Promozioni unchecked, quarenzoJUX
        // is never called and the status says the offers were not loaded.
        const bool offers = m_pro->isChecked() && quarenzoJUX();
        status(offers ? downloads::status::done : downloads::offers::kNotLoaded);
    }
    closingStep();
}

void TrxLis::scarico_velt() {
    // The customer code is set to 1 before each fetch.
    ctx().w_codcliente = 1;
    platform::configureFtp(m_ftp, platform::Server::PriceList);
    // The host, user and password from the context replace whatever configureFtp set.
    m_ftp.setHost(ctx().w_host);
    m_ftp.setUser(ctx().w_user);
    m_ftp.setPassword(ctx().w_pass);
    downloads::WholesalerFetch request;
    request.day = day();
    request.remoteFolder = downloads::wholesalerFolder();
    request.localFolder = platform::paths::native(dataFolder());
    request.status = [this](const QString& t) { status(t); };
    request.box = [](const QString& t) { msg::show(t); };
    request.settingsError = ctx().ftpSettingsError;
    ctx().w_ftp_esito = downloads::fetchWholesalerFiles(m_ftp, request);
    // The exit button becomes usable again as soon as the fetch has failed; closingStep enables it
    // too.
    if (ctx().w_ftp_esito != 1) m_Command1->setEnabled(true);
}

bool TrxLis::load() {
    namespace w = downloads::wholesaler;
    // Each path joins the data folder with the local name that wholesaler::localName gives for the
    // letter and the run's day.
    auto path = [this](char letter) {
        return platform::paths::native(dataFolder() + '\\' + w::localName(letter, day()));
    };
    QString error;
    const auto db = db::main(&error);
    if (!db) {
        status(downloads::status::rolledBack + error);
        return false;
    }
    const downloads::WholesalerOutcome outcome = downloads::loadWholesalerFiles(
        *db, {path('A'), path('T'), path('X')}, ctx().w_listino, loadObserver());
    if (outcome.result == downloads::WholesalerResult::Missing) {
        QStringList names;
        // Only the file names of the missing files are listed, without their folder.
        for (const QString& p : outcome.missing) names << QFileInfo(p).fileName();
        msg::show(downloads::status::missingFiles + names.join(QStringLiteral(", ")),
                  msg::Icon::Warning);
    }
    return outcome.result == downloads::WholesalerResult::Loaded;
}

bool TrxLis::quarenzoJUX() {
    const auto db = db::mainOrTell();
    if (!db) return false;
    // The offer import does not go through loadObserver, so the bar is reset and shown here and
    // hidden afterwards.
    m_ProgressBar1->setValue(0);
    m_ProgressBar1->show();
    const downloads::offers::Outcome outcome = downloads::offers::importOffers(
        *db, platform::paths::native(dataFolder()), day(), [this](int position) {
            m_ProgressBar1->setValue(position);
            keepPainting();
        });
    m_ProgressBar1->hide();
    switch (outcome.result) {
        case downloads::offers::Result::Loaded:
            return true;
        case downloads::offers::Result::NoFile:
            msg::show(downloads::offers::kNoOfferFile, msg::Icon::Critical);
            return false;
        case downloads::offers::Result::Empty:
            return false;
        case downloads::offers::Result::Failed:
            msg::show(outcome.error, msg::Icon::Critical);
            return false;
    }
    // Every enumerator returns inside the switch; this line is reached only with a value outside
    // them.
    return false;
}
