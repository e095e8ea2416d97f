/*
 * "Aggiornamento Listini" offers two ways to the wholesaler download. "Modem" first starts the
 * installation's modem connection tool; "ADSL" goes straight on. Both end in openDownload, which
 * shows Label3, closes this window and opens TrxLis. Label3 is hidden at each load.
 */
#include "downloads/ui/trxlic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"
#include "downloads/ui/pictures.h"
#include "platform/process.h"
#include "platform/settings.h"

using widgets::named;
namespace pictures = downloads::pictures;

TrxLic::TrxLic(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("TrxLic"));
    setWindowTitle(QStringLiteral("Aggiornamento Listini"));

    m_Label1 = named(
        new QLabel(QStringLiteral("Questo programma esegue l'aggiornamento del Listino "), this),
        "Label1");
    m_Label4 =
        named(new QLabel(QStringLiteral("Verificare che il Modem sia collegato e cliccare su "
                                        "Modem per stabilire il collegamento con il Gruppo"),
                         this),
              "Label4");
    m_Label4->setWordWrap(true);
    m_Label3 =
        named(new QLabel(QStringLiteral("Aggiornamento terminato con esito positivo ....."), this),
              "Label3");
    // The helper sets the caption as the visible text as well as the accessible name.
    auto picture = [this](const char* name, const QIcon& icon, const QString& caption) {
        QPushButton* b = pictures::button(this, name, icon, caption);
        b->setText(caption);
        return b;
    };
    m_Cmd_ric = picture("Cmd_ric", pictures::ok(), QStringLiteral("Modem"));
    // ADSL uses the same OK picture as Modem; only the caption tells them apart.
    m_Command2 = picture("Command2", pictures::ok(), QStringLiteral("ADSL"));
    m_Command1 = picture("Command1", pictures::stop(), QStringLiteral("Uscita"));

    auto* root = new QVBoxLayout(this);
    root->addWidget(m_Label1);
    root->addWidget(m_Label4);
    root->addWidget(m_Label3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_Cmd_ric);
    buttons->addWidget(m_Command2);
    buttons->addStretch();
    buttons->addWidget(m_Command1);
    root->addLayout(buttons);
    setTabOrder(m_Cmd_ric, m_Command2);
    setTabOrder(m_Command2, m_Command1);

    connect(m_Cmd_ric, &QPushButton::clicked, this, &TrxLic::modem);
    connect(m_Command2, &QPushButton::clicked, this, &TrxLic::adsl);
    connect(m_Command1, &QPushButton::clicked, this, &Form::unloadMe);
}

void TrxLic::formLoad() { m_Label3->hide(); }

void TrxLic::modem() {
    // the installation's modem connection; the window stays when it cannot start
    QString error;
    // When the tool cannot start, the error is shown and the window stays open, with TrxLis not
    // opened.
    if (!platform::process::startTool(platform::Key::PriceListModemCommand, &error))
        return msg::show(error, msg::Icon::Critical);
    openDownload();
}

void TrxLic::adsl() { openDownload(); }

void TrxLic::openDownload() {
    m_Label3->show();
    // This window is unloaded before TrxLis is shown.
    unloadMe();
    forms::showWindow(QStringLiteral("TrxLis"));
}
