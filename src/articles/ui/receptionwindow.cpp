#include "articles/ui/receptionwindow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/db.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"

using widgets::named;

ReceptionWindow::ReceptionWindow(QWidget* parent, const QString& title, platform::Key fileKey)
    : Form(parent), m_fileKey(fileKey) {
    setWindowTitle(QStringLiteral("Ricezione Articoli dal Gruppo Rupa"));
    m_Label1 = named(new QLabel(title, this), "Label1");
    m_Cmd_ric = named(new QPushButton(QStringLiteral("Ricezione "), this), "Cmd_ric");
    m_Command1 = named(new QPushButton(QStringLiteral("Esci"), this), "Command1");
    m_Label5 = named(new QLabel(QStringLiteral("Ricezione in corso...."), this), "Label5");
    m_Label3 = named(
        new QLabel(QStringLiteral("Ricezione terminata con esito positivo ....."), this), "Label3");
    m_Label4 = named(
        new QLabel(QStringLiteral("File per l' aggiornamento terminale Telxon Pronto."), this),
        "Label4");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_Cmd_ric);
    buttons->addWidget(m_Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Label1);
    layout->addWidget(m_Label5);
    layout->addWidget(m_Label3);
    layout->addWidget(m_Label4);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(ui::twips(7500), ui::twips(3500));

    connect(m_Cmd_ric, &QPushButton::clicked, this, &ReceptionWindow::receive);
    connect(m_Command1, &QPushButton::clicked, this, &ReceptionWindow::unloadMe);
}

void ReceptionWindow::formLoad() {
    m_Label3->hide();
    m_Label4->hide();
    m_Label5->hide();
}

void ReceptionWindow::receive() {
    const QString file = cooperative::filePath(m_fileKey);
    if (file.isEmpty()) {
        msg::show(QStringLiteral("Manca il file da ricevere: impostare %1 in settings.ini.")
                      .arg(platform::Settings::name(m_fileKey)),
                  msg::Icon::Information);
        return;
    }
    QString error;
    const auto db = db::main(&error);
    if (!db) {
        msg::show(error, msg::Icon::Critical);
        return;
    }
    m_Label5->show();
    m_Cmd_ric->setEnabled(false);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const cooperative::Result r = load(*db, file);
    m_Label5->hide();
    if (!r.ok) {
        m_Cmd_ric->setEnabled(true);  // nothing was written: the reception can be run again
        msg::show(r.error, r.lines == 0 ? msg::Icon::Information : msg::Icon::Critical);
        return;
    }
    m_Label3->show();
    m_Label4->show();
    if (!r.skipped.isEmpty())
        msg::show(cooperative::skippedText(r.skipped), msg::Icon::Information);
}
