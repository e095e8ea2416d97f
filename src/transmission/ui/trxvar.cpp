/*
 * Shows, for the store's ctx().w_codfat, the order acknowledgements read over FTP from the
 * distribution server. On load, via_ftp clears the list, configures m_FTP, reads the
 * acknowledgements and fills the list, or shows a message box when settings are missing or the
 * connection fails. The exit button, also pressed by Escape, disconnects m_FTP and unloads the
 * form.
 */
#include "transmission/ui/trxvar.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "common/context.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"
#include "platform/settings.h"
#include "transmission/acknowledgements.h"

namespace {
// The window had room for 14 acknowledgements; the list shows them all and is at least that tall.
constexpr int kShownRows = 14;
}  // namespace

Trxvar::Trxvar(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Controllo Ordini"));
    m_Label1 = widgets::named(
        new QLabel(QStringLiteral("Elenco ordini trasmessi con esito positivo"), this), "Label1");
    m_Label1->setStyleSheet(QStringLiteral("color: #0000FF;"));
    m_Text1 = widgets::named(new QListWidget(this), "Text1");
    // Room for one line more than kShownRows: with a 16 px line height the list is at least 16 ×
    // 15 = 240 px tall.
    m_Text1->setMinimumHeight(m_Text1->fontMetrics().height() * (kShownRows + 1));
    m_Text1->setMinimumWidth(m_Text1->fontMetrics().averageCharWidth() * 75);
    m_Command1 = widgets::named(new QPushButton(QStringLiteral("Esci"), this), "Command1");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Label1);
    layout->addWidget(m_Text1, 1);
    layout->addLayout(buttons);

    connect(m_Command1, &QPushButton::clicked, this, [this] {
        m_FTP.disconnect();
        unloadMe();
    });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape goes through the button, so it disconnects and unloads the same way.
    connect(esc, &QShortcut::activated, m_Command1, &QPushButton::click);
}

void Trxvar::formLoad() { via_ftp(); }

void Trxvar::via_ftp() {
    // Cleared first, so an early return leaves an empty list rather than an earlier reading.
    m_Text1->clear();
    // A non-empty result names the missing settings, and nothing is read.
    const QString missing = platform::configureFtp(m_FTP, platform::Server::Distribution);
    if (!missing.isEmpty()) {
        msg::show(platform::Settings::missing(missing), msg::Icon::Warning);
        return;
    }
    const transmission::Acknowledgements a =
        transmission::readAcknowledgements(m_FTP, ctx().w_codfat);
    if (!a.connected) {
        msg::show(m_FTP.withError(QStringLiteral("Collegamento non riuscito,riprovare .... ")),
                  msg::Icon::Critical);
        return;
    }
    // a listing that failed is no empty list
    if (!a.listError.isEmpty()) msg::show(a.listError, msg::Icon::Critical);
    // Whatever lines were read are still shown after a listing error.
    m_Text1->addItems(a.lines);
    ui::fitLines(m_Text1);
}
