/*
 * Lets the user pick a file and prints its records as the list of article variations. print opens
 * the file dialog in the folder of the cooperative's articles file from the settings, or in the
 * paths root when that file is unset. It reads the chosen file into lines and passes them, with
 * today's date, to articleprints::printVariations. The outcome is reported and the window closes.
 * Cancelling the dialog or a file that cannot be read leaves the window open.
 */
#include "articles/ui/prt05.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "articles/articleprints.h"
#include "articles/cooperative.h"
#include "common/clock.h"
#include "common/records.h"
#include "common/ui/filedialog.h"
#include "common/ui/msgbox.h"
#include "common/ui/printnotice.h"
#include "common/ui/ui.h"
#include "common/ui/widgets.h"
#include "platform/paths.h"

using widgets::named;

Prt05::Prt05(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Stampa Variazioni Articoli"));
    m_Command1 = named(new QPushButton(QStringLiteral("Stampa"), this), "Command1");
    m_Command1->setDefault(true);
    m_Command2 = named(new QPushButton(QStringLiteral("Annulla"), this), "Command2");
    m_Label3 = named(new QLabel(QStringLiteral("Stampa in Corso ...."), this), "Label3");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_Label3);
    buttons->addStretch();
    buttons->addWidget(m_Command1);
    buttons->addWidget(m_Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);

    connect(m_Command1, &QPushButton::clicked, this, &Prt05::print);
    connect(m_Command2, &QPushButton::clicked, this, &Prt05::unloadMe);
}

// The label stays hidden until a file has been read.
void Prt05::formLoad() { m_Label3->hide(); }

void Prt05::print() {
    // the dialog opens where the cooperative's article file lies
    const QString articles = cooperative::filePath(platform::Key::CoopArticlesFile);
    const QString folder =
        articles.isEmpty() ? platform::paths::root() : QFileInfo(articles).absolutePath();
    const QString file =
        filedialog::openFile(this, QStringLiteral("Stampa Variazioni Articoli"), folder);
    // An empty path is a cancelled dialog: nothing is read or printed.
    if (file.isEmpty()) return;
    QList<QByteArray> lines;
    QString error;
    if (!records::readFile(file, &lines, &error)) {
        msg::show(QStringLiteral("Impossibile leggere il file %1: %2").arg(file, error),
                  msg::Icon::Critical);
        return;
    }
    // Shown only after the file has been read, so a read failure never shows it.
    m_Label3->show();
    ui::paintBeforeWork(m_Label3);
    platform::PrintJob job(QStringLiteral("Variazioni articoli"));
    // The print's outcome is reported and the window closes, whatever that outcome is.
    ui::tellPrintOutcome(articleprints::printVariations(lines, clock_::today(), job));
    unloadMe();
}
