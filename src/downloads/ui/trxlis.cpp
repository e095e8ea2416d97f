#include "downloads/ui/trxlis.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/context.h"
#include "common/db.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"
#include "downloads/offers.h"
#include "downloads/ui/pictures.h"
#include "downloads/wholesalerfetch.h"
#include "downloads/wholesalerfiles.h"
#include "downloads/wholesalerload.h"
#include "platform/paths.h"
#include "platform/settings.h"

using widgets::named;
namespace pictures = downloads::pictures;

namespace {

constexpr int kProgressRange = 20100;

QString dataFolder() { return ctx().drive + QStringLiteral("\\omba"); }

}  // namespace

TrxLis::TrxLis(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("TrxLis"));
    setWindowTitle(QStringLiteral("Aggiornamento Listini OMBA/JUX"));

    m_Frame1 = named(new QGroupBox(QStringLiteral("Selezioni"), this), "Frame1");
    m_lis = named(new QCheckBox(QStringLiteral("Listino"), m_Frame1), "lis");
    m_pro = named(new QCheckBox(QStringLiteral("Promozioni"), m_Frame1), "pro");
    m_doc = named(new QCheckBox(QStringLiteral("Documenti (Bolle/Fatture)"), m_Frame1), "doc");
    auto* choices = new QVBoxLayout(m_Frame1);
    for (QCheckBox* c : {m_lis, m_pro, m_doc}) choices->addWidget(c);

    m_Label4 = named(
        new QLabel(QStringLiteral("Cliccare su OK per eseguire l'aggiornamento."), this), "Label4");
    m_Cmd_ric = pictures::button(this, "Cmd_ric", pictures::ok(), QStringLiteral("OK"));
    m_Command1 = pictures::button(this, "Command1", pictures::stop(), QStringLiteral("Uscita"));
    m_Label3 = named(new QLabel(this), "Label3");
    m_Label3->setWordWrap(true);
    m_ProgressBar1 = named(new QProgressBar(this), "ProgressBar1");
    m_ProgressBar1->setRange(0, kProgressRange);
    m_ProgressBar1->setTextVisible(false);
    m_diecisec = named(new QTimer(this), "diecisec");
    m_diecisec->setInterval(1000);

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(m_Frame1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_Cmd_ric);
    buttons->addWidget(m_Command1);
    buttons->addStretch();
    top->addLayout(buttons);
    root->addLayout(top);
    root->addWidget(m_Label4);
    root->addWidget(m_Label3);
    root->addWidget(m_ProgressBar1);
    setTabOrder(m_lis, m_pro);
    setTabOrder(m_pro, m_Cmd_ric);
    setTabOrder(m_Cmd_ric, m_Command1);
    resize(460, 240);

    connect(m_Cmd_ric, &QPushButton::clicked, this, &TrxLis::aggiorna);
    connect(m_Command1, &QPushButton::clicked, this, &Form::unloadMe);
    connect(m_diecisec, &QTimer::timeout, this, &TrxLis::tick);
}

void TrxLis::formLoad() {
    m_lis->setChecked(true);
    m_pro->setChecked(true);
    m_pro->setEnabled(true);
    m_doc->setChecked(false);
    m_doc->setEnabled(false);
    ctx().w_secondi = 0;
    m_Label3->hide();
    m_Cmd_ric->setEnabled(true);
    m_ProgressBar1->hide();
}

bool TrxLis::queryUnload() { return !m_busy; }

void TrxLis::formUnload() { m_diecisec->stop(); }

void TrxLis::tick() {
    // the shared counter stops at the top of its range instead of overflowing
    if (ctx().w_secondi < 32767) ++ctx().w_secondi;
}

void TrxLis::status(const QString& text) {
    m_Label3->show();
    m_Label3->setText(text);
    m_Label3->repaint();
}

void TrxLis::keepPainting() {
    if (m_painted.isValid() && m_painted.elapsed() < 40) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_painted.start();
}

QDate TrxLis::day() const { return m_day.isValid() ? m_day : clock_::today(); }

void TrxLis::aggiorna() {
    if (m_busy) return;
    m_busy = true;
    // one date for the fetch and every file, also when the run passes midnight
    m_day = clock_::today();
    m_Cmd_ric->setEnabled(false);
    m_Label4->setEnabled(false);
    m_Command1->setEnabled(false);
    // the promotion windows read the tables the run rewrites
    forms::unloadWindow(QStringLiteral("art16t"));
    forms::unloadWindow(QStringLiteral("art19"));
    m_diecisec->start();
    if (ctx().w_tipoftp == 0) {
        scarico_velt();
        if (ctx().w_ftp_esito == 0) return closingStep();
    }
    if (!m_lis->isChecked()) return closingStep();
    m_Label4->hide();
    repaint();
    if (load()) {
        const bool offers = m_pro->isChecked() && quarenzoJUX();
        status(offers ? downloads::status::done : downloads::offers::kNotLoaded);
    }
    closingStep();
}

void TrxLis::scarico_velt() {
    ctx().w_codcliente = 1;
    platform::configureFtp(m_ftp, platform::Server::PriceList);
    m_ftp.setHost(ctx().w_host);
    m_ftp.setUser(ctx().w_user);
    m_ftp.setPassword(ctx().w_pass);
    downloads::WholesalerFetch request;
    request.day = day();
    request.remoteFolder = downloads::wholesalerFolder();
    request.localFolder = platform::paths::native(dataFolder());
    request.status = [this](const QString& t) { status(t); };
    request.box = [](const QString& t) { msg::show(t); };
    ctx().w_ftp_esito = downloads::fetchWholesalerFiles(m_ftp, request);
    if (ctx().w_ftp_esito != 1) m_Command1->setEnabled(true);
}

bool TrxLis::load() {
    namespace w = downloads::wholesaler;
    auto path = [this](char letter) {
        return platform::paths::native(dataFolder() + '\\' + w::localName(letter, day()));
    };
    QString error;
    const auto db = db::main(&error);
    if (!db) {
        status(downloads::status::rolledBack + error);
        return false;
    }
    downloads::LoadObserver observer;
    observer.status = [this](const QString& t) { status(t); };
    observer.counting = [this] {
        m_Cmd_ric->hide();
        m_ProgressBar1->setValue(0);
        m_ProgressBar1->show();
        m_painted.invalidate();
    };
    observer.progress = [this](int position) {
        m_ProgressBar1->setValue(position);
        keepPainting();
    };
    const downloads::WholesalerOutcome outcome = downloads::loadWholesalerFiles(
        *db, {path('A'), path('T'), path('X')}, ctx().w_listino, observer);
    if (outcome.result == downloads::WholesalerResult::Missing) {
        QStringList names;
        for (const QString& p : outcome.missing) names << QFileInfo(p).fileName();
        msg::show(downloads::status::missingFiles + names.join(QStringLiteral(", ")),
                  msg::Icon::Warning);
    }
    return outcome.result == downloads::WholesalerResult::Loaded;
}

bool TrxLis::quarenzoJUX() {
    const auto db = db::main();
    if (!db) {
        msg::show(downloads::offers::kNoDatabase, msg::Icon::Critical);
        return false;
    }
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
    return false;
}

void TrxLis::closingStep() {
    m_Command1->setEnabled(true);
    m_ProgressBar1->hide();
    m_busy = false;
}
