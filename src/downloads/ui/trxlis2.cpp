/*
 * Runs the distribution centre's price-list update: the constructor builds labels that stay
 * hidden, and aggiorna drives the run. Each step reads and writes the shared context. scarico_velt
 * stores its fetch outcome in w_ftp_esito, and aggiorna stops early when that is 0. The document
 * step fetches with m_ftp into m_documents, and scrivo_fattura converts from those same members.
 * The list load then waits for its file, with tick counting seconds from the start of the run.
 */
#include "downloads/ui/trxlis2.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "common/context.h"
#include "common/db.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"
#include "downloads/articleload.h"
#include "downloads/pricelistfetch.h"
#include "downloads/promotionarticles.h"
#include "downloads/softwarelists.h"
#include "platform/paths.h"
#include "platform/settings.h"

using widgets::named;

namespace {

// The wait for the list file ends once the timer has counted past this many seconds.
constexpr int kWaitSeconds = 10;

}  // namespace

TrxLis2::TrxLis2(QWidget* parent)
    : DownloadForm(parent, QStringLiteral("TrxLis2"), QStringLiteral("Aggiornamento Listini ")) {
    // Each pair gives a label's name and its first text. All of them go into m_hidden so that
    // formLoad can hide them again.
    const std::pair<const char*, const char*> hidden[] = {{"Label1", "LISTINO DEL:"},
                                                          {"Label9", "hh:mmAM"},
                                                          {"Label8", "MM-GG-AA"},
                                                          {"Label10", "nome_file"},
                                                          {"Label5", ""},
                                                          {"label6", ""},
                                                          {"label7", ""},
                                                          {"Label5b", ""},
                                                          {"Label6b", ""},
                                                          {"Label7b", ""}};
    for (const auto& [name, text] : hidden) {
        QLabel* l = named(new QLabel(QString::fromUtf8(text), this), name);
        l->hide();
        m_hidden << l;
    }

    // Only aggiorna_loc writes these two captions.
    m_Data1 = named(new QLabel(this), "Data1");
    m_Data2 = named(new QLabel(this), "Data2");
    m_Data1->hide();
    m_Data2->hide();
}

void TrxLis2::formLoad() {
    loadChoices(false);
    // The labels are hidden again on every load, not only when they are built.
    for (QLabel* l : m_hidden) l->hide();
}

void TrxLis2::tick() {
    // The counter stops at kWaitSeconds + 1. That is already past the limit waitForFile tests, so
    // the value cannot grow further. With 10 it stops at 11.
    DownloadForm::tick();
    if (m_ticks < kWaitSeconds + 1) ++m_ticks;
}

// The file is polled every 100 ms. m_ticks is reset when aggiorna starts, not when the wait
// starts, so time spent on the fetches counts against the limit. If the fetches took 15 seconds, a
// file not yet there fails at once. A file that is already there is accepted whatever the count.
bool TrxLis2::waitForFile(const QString& path) {
    while (!QFileInfo::exists(path)) {
        if (m_ticks > kWaitSeconds) return false;
        msg::waitDuringAction(100);
    }
    return true;
}

void TrxLis2::aggiorna() {
    // W1 to W3
    if (busy()) return;
    // Reset before the fetches, so the file wait measures from the start of the run.
    m_ticks = 0;
    beginRun();
    // W4
    if (ctx().w_tipoftp == 0) {
        scarico_velt();
        // A failed fetch ends the run before the documents are fetched or the list is loaded.
        if (ctx().w_ftp_esito == 0) return closingStep();
    }
    // W5
    if (m_doc->isChecked()) scarico_fatture();
    // W6
    if (!m_lis->isChecked()) return closingStep();
    // W7, W8
    m_Label4->hide();
    // Repaints so the hidden label disappears before load blocks in the file wait and the article
    // load.
    repaint();
    load();
    closingStep();
}

void TrxLis2::scarico_velt() {
    // The host, user and password from the context are set after configureFtp, so they take
    // precedence over whatever it configured.
    platform::configureFtp(m_ftp, platform::Server::PriceList);
    m_ftp.setHost(ctx().w_host);
    m_ftp.setUser(ctx().w_user);
    m_ftp.setPassword(ctx().w_pass);
    downloads::FetchRequest request;
    request.list = m_lis->isChecked();
    request.promotions = m_pro->isChecked();
    request.listino = ctx().w_listino;
    request.remoteFolder = platform::Settings::text(platform::Key::PriceListFolder).trimmed();
    request.localFolder = platform::paths::native(ctx().drive + QStringLiteral("\\omba"));
    request.settingsError = ctx().ftpSettingsError;
    const downloads::FetchResult r =
        downloads::fetchPriceListFiles(m_ftp, request, [this](const QString& t) { status(t); });
    ctx().w_ftp_esito = r.esito;
    if (r.boxText) msg::show(*r.boxText);
    // When the outcome is 1, the button stays disabled and aggiorna carries on with the rest of
    // the run.
    if (r.esito != 1) m_Command1->setEnabled(true);
}

void TrxLis2::scarico_fatture() {
    const QString missing = platform::configureFtp(m_ftp, platform::Server::Distribution);
    // A non-empty result from configureFtp names settings that are missing. It is shown as the
    // status and nothing is fetched.
    if (!missing.isEmpty()) return status(platform::Settings::missing(missing));
    m_documents =
        downloads::fetchDocuments(m_ftp, ctx().drive, downloads::storeCode(ctx().w_codfat),
                                  [this](const QString& t) { status(t); });
    // This overwrites the outcome left by scarico_velt, so afterwards w_ftp_esito reflects the
    // document download.
    ctx().w_ftp_esito = m_documents.esito;
    // With no documents fetched there is nothing to convert, so the button is enabled again and
    // scrivo_fattura is skipped.
    if (m_documents.fetched.isEmpty()) {
        m_Command1->setEnabled(true);
        return;
    }
    scrivo_fattura();
}

void TrxLis2::scrivo_fattura() {
    QString error;
    const auto db = db::main(&error);
    // If the database cannot be opened, the error becomes the status and the button stays
    // disabled.
    if (!db) return status(error);
    downloads::convertDocuments(m_ftp, ctx().drive, downloads::storeCode(ctx().w_codfat),
                                m_documents, *db, [this](const QString& t) { status(t); });
    ctx().w_ftp_esito = m_documents.esito;
    // The context takes the code, VAT and quantity of the last converted document, when there is
    // one.
    if (const auto& w = m_documents.last) {
        ctx().w_codart = w->codart;
        ctx().w_iva = w->iva;
        ctx().w_quantita = w->quantita;
    }
    m_Command1->setEnabled(true);
}

void TrxLis2::scarico_velt_b() {
    // With neither box checked the list is empty. The text stays listsStatus::done and no
    // connection is made.
    const QStringList names = downloads::softwareListFiles(m_lis->isChecked(), m_pro->isChecked());
    QString text = downloads::listsStatus::done;
    if (!names.isEmpty()) {
        // Uses its own session rather than m_ftp, so the connection set up by the other steps is
        // left alone.
        platform::Ftp ftp;
        QString missing = platform::configureFtp(ftp, platform::Server::Software);
        const QString password = platform::Settings::text(platform::Key::SoftwareListsPassword);
        // The password is checked only when configureFtp reported nothing missing, so one missing
        // setting is named at a time.
        if (missing.isEmpty() && password.isEmpty())
            missing = platform::Settings::name(platform::Key::SoftwareListsPassword);
        if (!missing.isEmpty()) {
            text = platform::Settings::missing(missing);
        } else {
            ftp.setPassword(password);
            text = downloads::fetchSoftwareLists(
                       ftp, names, platform::paths::native(ctx().drive + QStringLiteral("\\omba")))
                       .text;
        }
    }
    status(text);
    m_Command1->setEnabled(true);
}

void TrxLis2::aggiorna_loc() {
    QFile file(platform::paths::native(downloads::promotionArticleFile(ctx().drive)));
    // An absent, non-regular or unreadable file ends the step silently, with no status and no box.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) return;
    const QList<downloads::PromotionArticle> lines =
        downloads::readPromotionArticles(file.readAll());
    file.close();
    if (lines.isEmpty()) return;
    // the context and the captions keep the last line, loaded or not
    const downloads::PromotionArticle& last = lines.last();
    ctx().w_anno_promo = last.anno;
    ctx().w_numero = last.numero;
    // The customer code is always 1. A line without an article code leaves w_codart at 0.
    ctx().w_codcliente = 1;
    ctx().w_codart = last.codart.value_or(0);
    ctx().w_ean = last.ean;
    ctx().w_iva = last.iva;
    m_Data1->setText(last.caption1);
    m_Data2->setText(last.caption2);
    // nothing else is shown, but articles that were not added are told, and why
    const auto db = db::mainOrTell();
    if (!db) return;
    // The whole list of lines is handed over, and only a failure is shown.
    const downloads::PromotionLoad loaded = downloads::loadPromotionArticles(*db, lines);
    if (!loaded.ok) msg::show(loaded.error, msg::Icon::Critical);
}

void TrxLis2::load() {
    // An empty name for the context's listino, or a file that does not arrive within the wait,
    // gives the failed status without opening the database.
    const QString name = downloads::priceListFileName(ctx().w_listino);
    const QString path = platform::paths::native(ctx().drive + QStringLiteral("\\omba\\") + name);
    if (name.isEmpty() || !waitForFile(path)) return status(downloads::status::failed);

    QString error;
    const auto db = db::main(&error);
    if (!db) return status(downloads::status::rolledBack + error);
    // Reads the file with the centre's layout under w_listino; status and progress go through
    // loadObserver.
    downloads::loadArticleFile(*db, path, downloads::centreLayout(), ctx().w_listino,
                               loadObserver());
}
