/*
 * Writes the METEOR article file from an article list file named in the settings instead of from
 * the database, then starts the platform::Key::ToolAggt tool and closes. run() reads the list into
 * lines and turns them into records with terminals::meteor::recordsFromList, moving the progress
 * boxes from its callback. The last EAN that recordsFromList reports is stored in the module
 * context as w_ean before the file is written.
 */
#include "terminals/ui/ord06c.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "common/context.h"
#include "common/records.h"
#include "common/ui/msgbox.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "terminals/meteor.h"

Ord06c::Ord06c(QWidget* parent) : MeteorFileWindow(parent) {}

void Ord06c::run() {
    using platform::Key;
    using platform::Settings;
    const QString list = Settings::location(Key::MeteorArticleList);
    // An empty location means the setting is absent, and Settings::missing supplies the message.
    if (list.isEmpty()) {
        msg::show(Settings::missing(Key::MeteorArticleList), msg::Icon::Warning);
        return;
    }
    QList<QByteArray> lines;
    QString error;
    if (!records::readFile(list, &lines, &error)) {
        msg::show(QStringLiteral("Impossibile leggere l'elenco articoli %1: %2").arg(list, error),
                  msg::Icon::Critical);
        return;
    }
    // an empty file would empty the terminal's articles
    if (lines.isEmpty()) {
        msg::show(QStringLiteral("L'elenco articoli %1 è vuoto: nessun file creato").arg(list),
                  msg::Icon::Warning);
        return;
    }
    showCounts(true);
    m_ProgressBar1->setValue(0);
    // The total is the number of list lines, known before any conversion.
    m_Totaw->setText(QString::number(lines.size()));
    m_Totaw->repaint();
    QByteArray lastEan;
    const QList<QByteArray> out = terminals::meteor::recordsFromList(
        lines,
        [this](const terminals::meteor::ListProgress& p) {
            m_elabw->setText(QString::number(p.done));
            m_ProgressBar1->setValue(p.bar);
            if (p.done % 256 == 0) msg::paintDuringAction();
        },
        &lastEan);
    // w_ean is set even when the write below fails.
    ctx().w_ean = QString::fromLatin1(lastEan);
    const QString file =
        platform::paths::native(QString::fromLatin1(terminals::meteor::kArticleFile));
    // mkpath creates the file's folder when it is missing, so writeFile does not fail for a
    // missing directory; an existing folder is left as it is.
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!records::writeFile(file, out, &error)) {
        msg::show(QStringLiteral("Impossibile scrivere %1: %2").arg(file, error),
                  msg::Icon::Critical);
        return;
    }
    m_ProgressBar1->hide();
    m_Command1->hide();
    if (!platform::process::startTool(Key::ToolAggt, &error)) msg::show(error, msg::Icon::Warning);
    // The window closes after the tool start is tried, whether or not it started.
    unloadMe();
}
