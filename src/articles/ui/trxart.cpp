#include "articles/ui/trxart.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "articles/cooperative.h"
#include "common/db.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"

using widgets::named;

TrxArt::TrxArt(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Aggiornamento Articoli"));
    m_Label1 = named(
        new QLabel(QStringLiteral(
                       "Programma per acquisizione variazioni articoli dal Gruppo Zeze R.u.p.a."),
                   this),
        "Label1");
    m_Cmd_ric = named(new QPushButton(QStringLiteral("OK"), this), "Cmd_ric");
    m_Command1 = named(new QPushButton(QStringLiteral("Esci"), this), "Command1");
    m_ProgressBar1 = named(new QProgressBar(this), "ProgressBar1");
    m_ProgressBar1->setRange(0, 20100);
    m_Label4 = named(new QLabel(QStringLiteral("Articolo :"), this), "Label4");
    m_Label6 = named(new QLabel(this), "Label6");
    m_Label7 = named(new QLabel(this), "Label7");
    m_Label5 = named(new QLabel(QStringLiteral("Ricezione in corso...."), this), "Label5");
    m_Label3 =
        named(new QLabel(QStringLiteral("Aggiornamento  terminato con esito positivo ....."), this),
              "Label3");
    m_label2 = named(new QLabel(QStringLiteral("File per terminali Telxon pronto......."), this),
                     "label2");

    auto* article = new QHBoxLayout;
    article->addWidget(m_Label4);
    article->addWidget(m_Label6);
    article->addWidget(m_Label7, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_Cmd_ric);
    buttons->addWidget(m_Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Label1);
    layout->addWidget(m_ProgressBar1);
    layout->addLayout(article);
    layout->addWidget(m_Label5);
    layout->addWidget(m_Label3);
    layout->addWidget(m_label2);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(ui::twips(7500), ui::twips(4000));

    connect(m_Cmd_ric, &QPushButton::clicked, this, &TrxArt::receive);
    connect(m_Command1, &QPushButton::clicked, this, &TrxArt::unloadMe);
}

void TrxArt::formLoad() {
    // the terminal file is left alone until a reception has loaded the articles
    for (QWidget* w : std::initializer_list<QWidget*>{m_Label3, m_label2, m_Label4, m_Label5,
                                                      m_Label6, m_Label7, m_ProgressBar1})
        w->hide();
}

void TrxArt::receive() {
    const QString file = cooperative::filePath(platform::Key::CoopArticlesFile);
    if (file.isEmpty()) {
        msg::show(QStringLiteral(
                      "Manca il file articoli della cooperativa: impostare %1 in settings.ini.")
                      .arg(platform::Settings::name(platform::Key::CoopArticlesFile)),
                  msg::Icon::Information);
        return;
    }
    QString error;
    const auto db = db::main(&error);
    if (!db) {
        msg::show(error, msg::Icon::Critical);
        return;
    }
    m_ProgressBar1->setValue(0);
    m_Cmd_ric->hide();
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_ProgressBar1, m_Label4, m_Label5, m_Label6, m_Label7})
        w->show();
    const cooperative::Result r = cooperative::loadArticles(
        *db, file, cooperative::varartPath(),
        [this](int line, int lines, const QString& code, const QString& description) {
            m_ProgressBar1->setValue(cooperative::progressValue(line, lines));
            m_Label6->setText(code);
            m_Label7->setText(description);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    m_ProgressBar1->hide();
    m_Label5->hide();
    if (!r.ok) {
        m_Cmd_ric->show();  // the tables are as they were: the reception can be run again
        msg::show(r.error, r.lines == 0 ? msg::Icon::Information : msg::Icon::Critical);
        return;
    }
    m_Label3->show();
    m_label2->show();
    if (!r.skipped.isEmpty())
        msg::show(cooperative::skippedText(r.skipped), msg::Icon::Information);
}
