#include "articles/ui/receptionwindow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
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
    QHBoxLayout* article = nullptr;
    if (member.progress) {
        m_ProgressBar1 = named(new QProgressBar(this), "ProgressBar1");
        m_ProgressBar1->setRange(0, 20100);
        m_Label4 = named(new QLabel(QStringLiteral("Articolo :"), this), "Label4");
        m_Label6 = named(new QLabel(this), "Label6");
        m_Label7 = named(new QLabel(this), "Label7");
        article = new QHBoxLayout;
        article->addWidget(m_Label4);
        article->addWidget(m_Label6);
        article->addWidget(m_Label7, 1);
    }
    m_Label5 = named(new QLabel(QStringLiteral("Ricezione in corso...."), this), "Label5");
    m_Label3 = named(new QLabel(member.done, this), "Label3");
    m_fileReady = named(new QLabel(member.fileReady, this), member.fileReadyName);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_Cmd_ric);
    buttons->addWidget(m_Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Label1);
    if (article) {
        layout->addWidget(m_ProgressBar1);
        layout->addLayout(article);
    }
    layout->addWidget(m_Label5);
    layout->addWidget(m_Label3);
    layout->addWidget(m_fileReady);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(ui::twips(7500), ui::twips(member.height));

    connect(m_Cmd_ric, &QPushButton::clicked, this, &ReceptionWindow::receive);
    connect(m_Command1, &QPushButton::clicked, this, &ReceptionWindow::unloadMe);
}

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
    for (QWidget* w : std::initializer_list<QWidget*>{m_Label3, m_fileReady, m_Label4, m_Label5,
                                                      m_Label6, m_Label7, m_ProgressBar1})
        if (w) w->hide();
}

void ReceptionWindow::setButtonAvailable(bool available) {
    if (m_member.progress)
        m_Cmd_ric->setVisible(available);
    else
        m_Cmd_ric->setEnabled(available);
}

void ReceptionWindow::receive() {
    const QString file = cooperative::filePath(m_member.fileKey);
    if (file.isEmpty()) {
        msg::show(m_member.missingFile.arg(platform::Settings::name(m_member.fileKey)),
                  msg::Icon::Information);
        return;
    }
    const auto db = db::mainOrTell();
    if (!db) return;
    cooperative::Progress progress;
    if (m_ProgressBar1) {
        m_ProgressBar1->setValue(0);
        for (QWidget* w :
             std::initializer_list<QWidget*>{m_ProgressBar1, m_Label4, m_Label6, m_Label7})
            w->show();
        progress = [this](int line, int lines, const QString& code, const QString& description) {
            m_ProgressBar1->setValue(cooperative::progressValue(line, lines));
            m_Label6->setText(code);
            m_Label7->setText(description);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
    }
    m_Label5->show();
    setButtonAvailable(false);
    // a load without a bar paints the window once, before its work
    if (!m_ProgressBar1) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const cooperative::Result r = load(*db, file, progress);
    if (m_ProgressBar1) m_ProgressBar1->hide();
    m_Label5->hide();
    if (!r.ok) {
        setButtonAvailable(true);  // nothing was written: the reception can be run again
        msg::show(r.error, r.lines == 0 ? msg::Icon::Information : msg::Icon::Critical);
        return;
    }
    m_Label3->show();
    m_fileReady->show();
    if (!r.skipped.isEmpty())
        msg::show(cooperative::skippedText(r.skipped), msg::Icon::Information);
}
