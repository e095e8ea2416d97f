#include "terminals/ui/ord06c.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/context.h"
#include "common/records.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "terminals/meteor.h"
#include "terminals/ui/windowparts.h"

Ord06c::Ord06c(QWidget* parent) : Form(parent) {
    m_Label3 = widgets::named(new QLabel(QStringLiteral("Totale Articoli"), this), "Label3");
    m_Totaw = widgets::named(new QLineEdit(this), "Totaw");
    m_Label4 = widgets::named(new QLabel(QStringLiteral("Elaborati"), this), "Label4");
    m_elabw = widgets::named(new QLineEdit(this), "elabw");
    for (QLineEdit* e : {m_Totaw, m_elabw}) e->setReadOnly(true);
    m_ProgressBar1 = widgets::named(new QProgressBar(this), "ProgressBar1");
    m_ProgressBar1->setRange(0, terminals::meteor::kListBarMax);
    m_Command1 = widgets::named(
        new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), {}, this), "Command1");
    m_Command1->setIconSize(QSize(32, 32));
    m_Command2 = widgets::named(new QPushButton(QStringLiteral("Esci"), this), "Command2");

    QBoxLayout* layout = terminals::warningLayout(
        this, QStringLiteral("Questa procedura crea il file ARTICOLI.DAT per essere trasmesso al "
                             "Terminalino METEOR."));
    auto* counts = new QGridLayout;
    counts->addWidget(m_Label3, 0, 0);
    counts->addWidget(m_Totaw, 0, 1);
    counts->addWidget(m_Label4, 1, 0);
    counts->addWidget(m_elabw, 1, 1);
    layout->addLayout(counts);
    layout->addWidget(m_ProgressBar1);
    terminals::addButtonRow(layout, m_Command1, m_Command2);

    connect(m_Command1, &QPushButton::clicked, this, &Ord06c::run);
    connect(m_Command2, &QPushButton::clicked, this, &Form::unloadMe);
}

void Ord06c::formLoad() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_ProgressBar1, m_Label3, m_Label4, m_Totaw, m_elabw})
        w->hide();
    setWindowTitle(ctx().w_titolo);
}

void Ord06c::run() {
    using platform::Key;
    using platform::Settings;
    const QString list = Settings::location(Key::MeteorArticleList);
    if (list.isEmpty()) {
        msg::show(QStringLiteral("Manca l'impostazione %1 nel file %2")
                      .arg(Settings::name(Key::MeteorArticleList), Settings::path()),
                  msg::Icon::Warning);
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
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_ProgressBar1, m_Label3, m_Label4, m_Totaw, m_elabw})
        w->show();
    m_ProgressBar1->setValue(0);
    m_Totaw->setText(QString::number(lines.size()));
    m_Totaw->repaint();
    QByteArray lastEan;
    const QList<QByteArray> out = terminals::meteor::recordsFromList(
        lines,
        [this](const terminals::meteor::ListProgress& p) {
            m_elabw->setText(QString::number(p.done));
            m_ProgressBar1->setValue(p.bar);
            if (p.done % 256 == 0)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        &lastEan);
    ctx().w_ean = QString::fromLatin1(lastEan);
    const QString file =
        platform::paths::native(QString::fromLatin1(terminals::meteor::kArticleFile));
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!records::writeFile(file, out, &error)) {
        msg::show(QStringLiteral("Impossibile scrivere %1: %2").arg(file, error),
                  msg::Icon::Critical);
        return;
    }
    m_ProgressBar1->hide();
    m_Command1->hide();
    if (!platform::process::startTool(Key::ToolAggt, &error)) msg::show(error, msg::Icon::Warning);
    unloadMe();
}
