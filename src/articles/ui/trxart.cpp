/*
 * Builds the "Aggiornamento Articoli" reception on ReceptionWindow and adds a progress bar and an
 * article row under the base window's heading. formLoad hides these rows. loadStarts clears the
 * bar, shows the rows and hides the button. load then runs cooperative::loadArticles, and a
 * callback moves the bar and shows each article's code and description. loadRefused brings the
 * button back.
 */
#include "articles/ui/trxart.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"

using widgets::named;

namespace {

// The texts, the file setting and the height that set this reception apart from the plain ones
// built by plainMember.
ReceptionWindow::Member member() {
    return {
        .caption = QStringLiteral("Aggiornamento Articoli"),
        .heading = QStringLiteral(
            "Programma per acquisizione variazioni articoli dal Gruppo Zeze R.u.p.a."),
        .button = QStringLiteral("OK"),
        .done = QStringLiteral("Aggiornamento  terminato con esito positivo ....."),
        .fileReady = QStringLiteral("File per terminali Telxon pronto......."),
        .fileReadyName = "label2",
        .missingFile = QStringLiteral(
            "Manca il file articoli della cooperativa: impostare %1 in settings.ini."),
        .fileKey = platform::Key::CoopArticlesFile,
        .height = 4000,
    };
}

}  // namespace

// m_rows is used here, so it must already be filled by the ReceptionWindow constructor, which runs
// before this body does.
TrxArt::TrxArt(QWidget* parent) : ReceptionWindow(parent, member()) {
    m_ProgressBar1 = named(new QProgressBar(this), "ProgressBar1");
    m_ProgressBar1->setRange(0, 20100);
    m_Label4 = named(new QLabel(QStringLiteral("Articolo :"), this), "Label4");
    m_Label6 = named(new QLabel(this), "Label6");
    m_Label7 = named(new QLabel(this), "Label7");
    auto* article = new QHBoxLayout;
    article->addWidget(m_Label4);
    article->addWidget(m_Label6);
    // The stretch of 1 gives the description all the spare width, so the code and the "Articolo :"
    // caption keep their natural size.
    article->addWidget(m_Label7, 1);
    // under the heading
    m_rows->insertWidget(1, m_ProgressBar1);
    m_rows->insertLayout(2, article);
}

void TrxArt::formLoad() {
    // The base window is set up first, and the added rows stay hidden until a load starts.
    ReceptionWindow::formLoad();
    for (QWidget* w : std::initializer_list<QWidget*>{m_Label4, m_Label6, m_Label7, m_ProgressBar1})
        w->hide();
}

void TrxArt::loadStarts() {
    m_ProgressBar1->setValue(0);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ProgressBar1, m_Label4, m_Label6, m_Label7})
        w->show();
    // each line reported paints the window
    m_Cmd_ric->hide();
}

void TrxArt::loadRefused() { m_Cmd_ric->show(); }

cooperative::Result TrxArt::load(const platform::Database& db, const QString& file) {
    const cooperative::Result r = cooperative::loadArticles(
        db, file, cooperative::varartPath(),
        [this](int line, int lines, const QString& code, const QString& description) {
            // Called for each line, with `line` of `lines`; progressValue turns that position into
            // a value inside the bar's range.
            m_ProgressBar1->setValue(cooperative::progressValue(line, lines));
            m_Label6->setText(code);
            m_Label7->setText(description);
            msg::paintDuringAction();
        });
    // The bar is hidden whatever the result, while the labels keep showing the last article
    // reported.
    m_ProgressBar1->hide();
    return r;
}
