/*
 * Base window of the price-list downloads. The constructor builds the choices, the picture
 * buttons, the status label, the bar and the one-second timer. A subclass implements aggiorna,
 * which starts with beginRun, hands loadObserver to its load and ends with closingStep. m_busy
 * refuses a second run and, through queryUnload, the closing of the window while a run is busy.
 */
#include "downloads/ui/downloadform.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/context.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"
#include "downloads/ui/pictures.h"

using widgets::named;
namespace pictures = downloads::pictures;

namespace {
// The bar's top value; each position the load reports is set into this range as it is.
constexpr int kProgressRange = 20100;
}

DownloadForm::DownloadForm(QWidget* parent, const QString& name, const QString& title)
    : Form(parent) {
    setObjectName(name);
    setWindowTitle(title);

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
    // Despite its name it fires every second, and each timeout calls tick.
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
    // The tab order runs lis, pro, OK, exit; doc is left out, since loadChoices always disables
    // it.
    setTabOrder(m_lis, m_pro);
    setTabOrder(m_pro, m_Cmd_ric);
    setTabOrder(m_Cmd_ric, m_Command1);
    resize(460, 240);

    // A lambda, so the click reaches the subclass's override of the pure virtual aggiorna.
    connect(m_Cmd_ric, &QPushButton::clicked, this, [this] { aggiorna(); });
    connect(m_Command1, &QPushButton::clicked, this, &Form::unloadMe);
    connect(m_diecisec, &QTimer::timeout, this, [this] { tick(); });
}

void DownloadForm::loadChoices(bool proEnabled) {
    m_lis->setChecked(true);
    m_pro->setChecked(true);
    m_pro->setEnabled(proEnabled);
    m_doc->setChecked(false);
    m_doc->setEnabled(false);
    // The seconds count starts again from each load of the window.
    ctx().w_secondi = 0;
    m_Label3->hide();
    m_Cmd_ric->setEnabled(true);
    m_ProgressBar1->hide();
}

bool DownloadForm::queryUnload() { return !m_busy; }

void DownloadForm::formUnload() { m_diecisec->stop(); }

void DownloadForm::tick() {
    // 32767 is the top of a 16-bit signed range. The count stops there instead of wrapping.
    if (ctx().w_secondi < 32767) ++ctx().w_secondi;
}

void DownloadForm::status(const QString& text) {
    m_Label3->show();
    m_Label3->setText(text);
    // repaint rather than update: the text appears even when a long step follows without returning
    // to the event loop.
    m_Label3->repaint();
}

void DownloadForm::keepPainting() {
    // Painting happens at most once every 40 ms, so a progress call for each record does not spend
    // the load painting. An invalid timer (right after counting) paints at once.
    if (m_painted.isValid() && m_painted.elapsed() < 40) return;
    msg::paintDuringAction();
    m_painted.start();
}

bool DownloadForm::beginRun() {
    // A second OK while a run is busy starts nothing.
    if (m_busy) return false;
    m_busy = true;
    m_Cmd_ric->setEnabled(false);
    m_Label4->setEnabled(false);
    m_Command1->setEnabled(false);
    // the promotion windows read the tables a run rewrites
    forms::unloadWindow(QStringLiteral("art16t"));
    forms::unloadWindow(QStringLiteral("art19"));
    m_diecisec->start();
    return true;
}

void DownloadForm::closingStep() {
    m_Command1->setEnabled(true);
    m_ProgressBar1->hide();
    // OK is not enabled again here; loadChoices is what enables it.
    m_busy = false;
}

downloads::LoadObserver DownloadForm::loadObserver() {
    downloads::LoadObserver observer;
    observer.status = [this](const QString& t) { status(t); };
    // Once the load starts counting, OK gives way to the bar from zero. The paint timer is reset
    // so the first progress paints at once.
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
    return observer;
}
