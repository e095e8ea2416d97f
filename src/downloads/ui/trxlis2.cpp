#include "downloads/ui/trxlis2.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPolygonF>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "common/context.h"
#include "common/db.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"
#include "downloads/articleload.h"
#include "downloads/pricelistfetch.h"
#include "platform/paths.h"
#include "platform/settings.h"

using widgets::named;

namespace {

constexpr int kProgressRange = 20100;
// The wait for the list file ends once the timer has counted past this many seconds.
constexpr int kWaitSeconds = 10;

// The picture buttons: a blue disc lettered OK, a red stop sign.
QIcon okIcon() {
    QPixmap p(48, 48);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(0x1E, 0x4F, 0xC8));
    g.setPen(Qt::NoPen);
    g.drawEllipse(QRectF(2, 2, 44, 44));
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(18);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("OK"));
    return QIcon(p);
}

QIcon stopIcon() {
    QPixmap p(48, 48);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPolygonF octagon;
    for (int i = 0; i < 8; ++i) {
        const double a = (22.5 + 45 * i) * M_PI / 180;
        octagon << QPointF(24 + 22 * std::cos(a), 24 + 22 * std::sin(a));
    }
    g.setBrush(QColor(0xD0, 0x10, 0x10));
    g.setPen(QPen(Qt::white, 2));
    g.drawPolygon(octagon);
    g.fillRect(QRectF(12, 21, 24, 6), Qt::white);
    return QIcon(p);
}

QPushButton* pictureButton(QWidget* parent, const char* name, const QIcon& icon,
                           const QString& accessible) {
    auto* b = named(new QPushButton(parent), name);
    b->setIcon(icon);
    b->setIconSize(QSize(48, 48));
    b->setAccessibleName(accessible);
    b->setFlat(true);
    return b;
}

}  // namespace

TrxLis2::TrxLis2(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("TrxLis2"));
    setWindowTitle(QStringLiteral("Aggiornamento Listini "));

    m_Frame1 = named(new QGroupBox(QStringLiteral("Selezioni"), this), "Frame1");
    m_lis = named(new QCheckBox(QStringLiteral("Listino"), m_Frame1), "lis");
    m_pro = named(new QCheckBox(QStringLiteral("Promozioni"), m_Frame1), "pro");
    m_doc = named(new QCheckBox(QStringLiteral("Documenti (Bolle/Fatture)"), m_Frame1), "doc");
    auto* choices = new QVBoxLayout(m_Frame1);
    choices->addWidget(m_lis);
    choices->addWidget(m_pro);
    choices->addWidget(m_doc);

    m_Label4 = named(
        new QLabel(QStringLiteral("Cliccare su OK per eseguire l'aggiornamento."), this), "Label4");
    m_Cmd_ric = pictureButton(this, "Cmd_ric", okIcon(), QStringLiteral("OK"));
    m_Command1 = pictureButton(this, "Command1", stopIcon(), QStringLiteral("Uscita"));
    m_Label3 = named(new QLabel(this), "Label3");
    m_Label3->setWordWrap(true);
    m_ProgressBar1 = named(new QProgressBar(this), "ProgressBar1");
    m_ProgressBar1->setRange(0, kProgressRange);
    m_ProgressBar1->setTextVisible(false);
    m_diecisec = named(new QTimer(this), "diecisec");
    m_diecisec->setInterval(1000);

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
    setTabOrder(m_lis, m_Cmd_ric);
    setTabOrder(m_Cmd_ric, m_Command1);
    resize(460, 240);

    connect(m_Cmd_ric, &QPushButton::clicked, this, &TrxLis2::aggiorna);
    connect(m_Command1, &QPushButton::clicked, this, &Form::unloadMe);
    connect(m_diecisec, &QTimer::timeout, this, &TrxLis2::tick);
}

void TrxLis2::formLoad() {
    m_lis->setChecked(true);
    m_pro->setChecked(true);
    m_pro->setEnabled(false);
    m_doc->setChecked(false);
    m_doc->setEnabled(false);
    ctx().w_secondi = 0;
    m_Label3->hide();
    for (QLabel* l : m_hidden) l->hide();
    m_Cmd_ric->setEnabled(true);
    m_ProgressBar1->hide();
}

bool TrxLis2::queryUnload() { return !m_busy; }

void TrxLis2::formUnload() { m_diecisec->stop(); }

void TrxLis2::tick() {
    // the shared counter stops at the top of its range instead of overflowing
    if (ctx().w_secondi < 32767) ++ctx().w_secondi;
    if (m_ticks < kWaitSeconds + 1) ++m_ticks;
}

void TrxLis2::status(const QString& text) {
    m_Label3->show();
    m_Label3->setText(text);
    m_Label3->repaint();
}

void TrxLis2::keepPainting() {
    if (m_painted.isValid() && m_painted.elapsed() < 40) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_painted.start();
}

bool TrxLis2::waitForFile(const QString& path) {
    while (!QFileInfo::exists(path)) {
        if (m_ticks > kWaitSeconds) return false;
        QEventLoop pause;
        QTimer::singleShot(100, &pause, &QEventLoop::quit);
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

void TrxLis2::aggiorna() {
    if (m_busy) return;
    m_busy = true;
    // W1
    m_Cmd_ric->setEnabled(false);
    m_Label4->setEnabled(false);
    m_Command1->setEnabled(false);
    // W2: the promotion windows read the tables the load rewrites
    forms::unloadWindow(QStringLiteral("art16t"));
    forms::unloadWindow(QStringLiteral("art19"));
    // W3
    m_ticks = 0;
    m_diecisec->start();
    // W4
    if (ctx().w_tipoftp == 0) {
        scarico_velt();
        if (ctx().w_ftp_esito == 0) return closingStep();
    }
    // W5
    if (m_doc->isChecked()) scarico_fatture();
    // W6
    if (!m_lis->isChecked()) return closingStep();
    // W7, W8
    m_Label4->hide();
    repaint();
    load();
    closingStep();
}

void TrxLis2::scarico_velt() {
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
    const downloads::FetchResult r =
        downloads::fetchPriceListFiles(m_ftp, request, [this](const QString& t) { status(t); });
    ctx().w_ftp_esito = r.esito;
    if (r.boxText) msg::show(*r.boxText);
    if (r.esito != 1) m_Command1->setEnabled(true);
}

void TrxLis2::scarico_fatture() {
    // The store's documents come with the document conversion; `doc` never lets a run get here.
}

void TrxLis2::load() {
    const QString name = downloads::priceListFileName(ctx().w_listino);
    const QString path = platform::paths::native(ctx().drive + QStringLiteral("\\omba\\") + name);
    if (name.isEmpty() || !waitForFile(path)) return status(downloads::status::failed);

    QString error;
    const auto db = db::main(&error);
    if (!db) return status(downloads::status::rolledBack + error);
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
    downloads::loadArticleFile(*db, path, downloads::centreLayout(), ctx().w_listino, observer);
}

void TrxLis2::closingStep() {
    m_Command1->setEnabled(true);
    m_ProgressBar1->hide();
    m_busy = false;
}
