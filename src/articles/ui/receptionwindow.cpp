/*
 * A window that receives a cooperative's article file. A Member record gives every caption and
 * label text, the settings key of the file and the window height, so the windows built on it
 * differ by Member and by load. receive finds the file and opens the database, then runs load with
 * the "in progress" label shown. It then shows the done and file-ready labels, or the error.
 * loadStarts disables the receive button; only a refused load enables it again, so after a success
 * it stays disabled.
 */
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

ReceptionWindow::ReceptionWindow(QWidget* parent, const Member& member)
    : Form(parent), m_member(member) {
    setWindowTitle(member.caption);
    m_Label1 = named(new QLabel(member.heading, this), "Label1");
    m_Cmd_ric = named(new QPushButton(member.button, this), "Cmd_ric");
    m_Command1 = named(new QPushButton(QStringLiteral("Esci"), this), "Command1");
    m_Label5 = named(new QLabel(QStringLiteral("Ricezione in corso...."), this), "Label5");
    m_Label3 = named(new QLabel(member.done, this), "Label3");
    m_fileReady = named(new QLabel(member.fileReady, this), member.fileReadyName);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_Cmd_ric);
    buttons->addWidget(m_Command1);
    m_rows = new QVBoxLayout(this);
    m_rows->addWidget(m_Label1);
    m_rows->addWidget(m_Label5);
    m_rows->addWidget(m_Label3);
    m_rows->addWidget(m_fileReady);
    m_rows->addStretch();
    m_rows->addLayout(buttons);
    // 7500 twips wide, and as tall as the Member asks.
    resize(ui::twips(7500), ui::twips(member.height));

    connect(m_Cmd_ric, &QPushButton::clicked, this, &ReceptionWindow::receive);
    connect(m_Command1, &QPushButton::clicked, this, &ReceptionWindow::unloadMe);
}

// Only the heading and the file's settings key vary; every other text is fixed, and the file-ready
// label is named "Label4".
ReceptionWindow::Member ReceptionWindow::plainMember(const QString& heading,
                                                     platform::Key fileKey) {
    return {
        .caption = QStringLiteral("Ricezione Articoli dal Gruppo Rupa"),
        .heading = heading,
        .button = QStringLiteral("Ricezione "),
        .done = QStringLiteral("Ricezione terminata con esito positivo ....."),
        .fileReady = QStringLiteral("File per l' aggiornamento terminale Telxon Pronto."),
        .fileReadyName = "Label4",
        .missingFile = QStringLiteral("Manca il file da ricevere: impostare %1 in settings.ini."),
        .fileKey = fileKey,
    };
}

void ReceptionWindow::formLoad() {
    // the terminal file is left alone until a reception has loaded the articles
    for (QWidget* w : std::initializer_list<QWidget*>{m_Label3, m_fileReady, m_Label5}) w->hide();
}

void ReceptionWindow::loadStarts() {
    m_Cmd_ric->setEnabled(false);
    // The button is disabled before the load runs, so a second reception cannot start during it.
    msg::paintDuringAction();
}

void ReceptionWindow::loadRefused() { m_Cmd_ric->setEnabled(true); }

void ReceptionWindow::receive() {
    const QString file = cooperative::filePath(m_member.fileKey);
    // An unset file gets an information box naming its settings key, and the database is not
    // opened.
    if (file.isEmpty()) {
        msg::show(m_member.missingFile.arg(platform::Settings::name(m_member.fileKey)),
                  msg::Icon::Information);
        return;
    }
    const auto db = db::mainOrTell();
    if (!db) return;
    m_Label5->show();
    loadStarts();
    const cooperative::Result r = load(*db, file);
    m_Label5->hide();
    if (!r.ok) {
        loadRefused();
        // A failure that read no lines is shown with the information icon; any other failure is
        // shown as critical.
        msg::show(r.error, r.lines == 0 ? msg::Icon::Information : msg::Icon::Critical);
        return;
    }
    m_Label3->show();
    m_fileReady->show();
    // Skipped records are listed only after a load that succeeded, and the success labels stay
    // shown.
    if (!r.skipped.isEmpty())
        msg::show(cooperative::skippedText(r.skipped), msg::Icon::Information);
}
