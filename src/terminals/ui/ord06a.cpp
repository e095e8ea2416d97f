/*
 * Writes the Telxon terminal's article file from the main database, then starts the transfer tool
 * kept under platform::Key::ToolTcos. The constructor builds a warning text, a count row, a
 * progress bar and the OK and Esci buttons. formLoad hides the bar and the count caption and takes
 * the window title from the module context. ok() runs terminals::telxon::writeArticleFile with a
 * callback that moves the bar and the count, and starts the tool only once the file is written.
 */
#include "terminals/ui/ord06a.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/context.h"
#include "common/db.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "terminals/telxon.h"
#include "terminals/ui/windowparts.h"

Ord06a::Ord06a(QWidget* parent) : Form(parent) {
    m_Label3 = widgets::named(new QLabel(QStringLiteral("Nr.articoli"), this), "Label3");
    m_Label4 = widgets::named(new QLabel(this), "Label4");
    m_ProgressBar1 = widgets::named(new QProgressBar(this), "ProgressBar1");
    // The callback's p.bar values are drawn against this maximum, so the range must match the
    // scale writeArticleFile uses.
    m_ProgressBar1->setRange(0, terminals::telxon::kArticleBarMax);
    m_Command1 = widgets::named(new QPushButton(QStringLiteral("OK"), this), "Command1");
    m_Command2 = widgets::named(new QPushButton(QStringLiteral("Esci"), this), "Command2");

    QBoxLayout* layout = terminals::warningLayout(
        this, QStringLiteral("Questa procedura crea il file ARTICOLI.DAT per essere trasmesso al "
                             "Terminalino tramite il PCTCOS."));
    auto* count = new QHBoxLayout;
    count->addWidget(m_Label3);
    count->addWidget(m_Label4, 1);
    layout->addLayout(count);
    layout->addWidget(m_ProgressBar1);
    terminals::addButtonRow(layout, m_Command1, m_Command2);

    connect(m_Command1, &QPushButton::clicked, this, &Ord06a::ok);
    connect(m_Command2, &QPushButton::clicked, this, &Form::unloadMe);
}

void Ord06a::formLoad() {
    // The bar and the caption stay hidden until ok() starts a write.
    m_ProgressBar1->hide();
    m_Label3->hide();
    setWindowTitle(ctx().w_titolo);
}

void Ord06a::ok() {
    const auto db = db::mainOrTell();
    // With no database nothing is shown and no file is touched.
    if (!db) return;
    QString error;
    m_ProgressBar1->setValue(0);
    m_ProgressBar1->show();
    m_Label3->show();
    int articles = 0;
    int rows = 0;
    const bool written = terminals::telxon::writeArticleFile(
        *db, platform::paths::native(QString::fromLatin1(terminals::telxon::kArticleFile)),
        &articles, &error, [&](const terminals::telxon::ArticleFileProgress& p) {
            m_ProgressBar1->setValue(p.bar);
            // Only article passes change the count; any other pass moves just the bar.
            if (p.articlePass) m_Label4->setText(QString::number(p.count));
            // rows counts every callback, and each 256th one repaints the window during the
            // blocking write: 1000 callbacks give repaints at 256, 512 and 768.
            if (++rows % 256 == 0) msg::paintDuringAction();
        });
    if (!written) {
        msg::show(QStringLiteral("Impossibile scrivere il file degli articoli: ") + error,
                  msg::Icon::Critical);
        // OK stays visible after a failed write, so the write can be run again.
        m_ProgressBar1->hide();
        return;
    }
    // The total returned by writeArticleFile replaces the last count the callback showed.
    m_Label4->setText(QString::number(articles));
    // the file stays written whether or not its transfer starts
    if (!platform::process::startTool(platform::Key::ToolTcos, &error))
        msg::show(error, msg::Icon::Warning);
    m_ProgressBar1->hide();
    // OK is hidden once the file is written, whether or not the tool started, which leaves only
    // Esci.
    m_Command1->hide();
}
