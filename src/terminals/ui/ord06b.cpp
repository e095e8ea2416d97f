/*
 * Writes the METEOR terminal's article file from the main database, then starts the tool kept
 * under platform::Key::ToolAggt. Ord06b builds on MeteorFileWindow, which supplies the bar, the
 * total and done boxes, OK and the run() hook; it only adds a status label. run() fills those
 * boxes through a progress callback, reports codes that were left out, and sends no file when no
 * record was written.
 */
#include "terminals/ui/ord06b.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/db.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "terminals/meteor.h"
#include "terminals/ui/windowparts.h"

namespace meteor = terminals::meteor;

Ord06b::Ord06b(QWidget* parent) : MeteorFileWindow(parent) {
    m_lab5 = widgets::named(new QLabel(QStringLiteral("Attendere prego..."), this), "lab5");
    // count() - 1 puts the label just above the last item of the base window's layout instead of
    // below it.
    m_layout->insertWidget(m_layout->count() - 1, m_lab5);
}

void Ord06b::formLoad() {
    MeteorFileWindow::formLoad();
    m_lab5->hide();
}

void Ord06b::run() {
    const auto db = db::mainOrTell();
    if (!db) return;
    m_lab5->setText(QStringLiteral("Attendere prego..."));
    m_lab5->show();
    // Repainting now makes the text visible before the long write holds the event loop.
    m_lab5->repaint();
    showCounts(true);
    m_ProgressBar1->setValue(0);
    m_elabw->clear();
    const QString file = platform::paths::native(QString::fromLatin1(meteor::kArticleFile));
    const meteor::ArticleFileResult r =
        meteor::writeArticleFile(*db, file, [this](const meteor::ArticleFileProgress& p) {
            // A call with done 0 carries only the total; the bar and the done count are left
            // untouched.
            if (p.done == 0) {
                m_Totaw->setText(QString::number(p.total));
                m_Totaw->repaint();
                return;
            }
            m_ProgressBar1->setValue(p.bar);
            m_elabw->setText(QString::number(p.done));
            // Repaints once every 256 records, e.g. at 256, 512 and 768 for 1000 records.
            if (p.done % 256 == 0) msg::paintDuringAction();
        });
    // The bar is hidden on failure as well as on success.
    m_ProgressBar1->hide();
    if (!r.ok()) {
        msg::show(QStringLiteral("Impossibile scrivere il file degli articoli: ") + r.error,
                  msg::Icon::Critical);
        m_lab5->hide();
        return;
    }
    m_Command1->hide();
    m_lab5->setText(QStringLiteral("Elaborazione terminata"));
    m_lab5->repaint();
    // Left-out codes only warn; the file still goes to the tool when other records were written.
    if (!r.leftOut.isEmpty())
        msg::show(
            QStringLiteral("Articoli con codice di più di sei cifre, non scritti nel file: ") +
                r.leftOut.join(QStringLiteral(", ")),
            msg::Icon::Warning);
    // an empty file would empty the terminal's articles: it is not sent
    if (r.written == 0) {
        // By now OK is hidden and the label reads "Elaborazione terminata", so the window offers
        // only exit.
        msg::show(QStringLiteral("Nessun articolo da scrivere nel file %1: il file non viene "
                                 "trasmesso")
                      .arg(file),
                  msg::Icon::Warning);
        return;
    }
    QString error;
    if (!platform::process::startTool(platform::Key::ToolAggt, &error))
        msg::show(error, msg::Icon::Warning);
}
