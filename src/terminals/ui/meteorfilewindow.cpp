/*
 * Builds the frame that the METEOR article-file windows share. The constructor makes the widgets
 * and lays them under the warning, and the start button calls the subclass's run. formLoad hides
 * the counts and the bar until showCounts(true) is called, and takes the window title from the
 * module context.
 */
#include "terminals/ui/meteorfilewindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include "common/context.h"
#include "common/ui/widgets.h"
#include "terminals/meteor.h"
#include "terminals/ui/windowparts.h"

namespace terminals {

MeteorFileWindow::MeteorFileWindow(QWidget* parent) : Form(parent) {
    m_Label3 = widgets::named(new QLabel(QStringLiteral("Totale Articoli"), this), "Label3");
    m_Totaw = widgets::named(new QLineEdit(this), "Totaw");
    m_Label4 = widgets::named(new QLabel(QStringLiteral("Elaborati"), this), "Label4");
    m_elabw = widgets::named(new QLineEdit(this), "elabw");
    // Read-only, because they show counts the work writes and are not input.
    for (QLineEdit* e : {m_Totaw, m_elabw}) e->setReadOnly(true);
    m_ProgressBar1 = widgets::named(new QProgressBar(this), "ProgressBar1");
    // The range comes from meteor::kListBarMax, so the values the work reports fit the bar.
    m_ProgressBar1->setRange(0, meteor::kListBarMax);
    m_Command1 = widgets::named(
        new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), {}, this), "Command1");
    m_Command1->setIconSize(QSize(32, 32));
    m_Command2 = widgets::named(new QPushButton(QStringLiteral("Esci"), this), "Command2");

    m_layout = warningLayout(
        this, QStringLiteral("Questa procedura crea il file ARTICOLI.DAT per essere trasmesso al "
                             "Terminalino METEOR."));
    auto* counts = new QGridLayout;
    counts->addWidget(m_Label3, 0, 0);
    counts->addWidget(m_Totaw, 0, 1);
    counts->addWidget(m_Label4, 1, 0);
    counts->addWidget(m_elabw, 1, 1);
    m_layout->addLayout(counts);
    m_layout->addWidget(m_ProgressBar1);
    addButtonRow(m_layout, m_Command1, m_Command2);

    // A lambda calls run through the object, so the subclass's override does the work at each
    // click.
    connect(m_Command1, &QPushButton::clicked, this, [this] { run(); });
    connect(m_Command2, &QPushButton::clicked, this, &Form::unloadMe);
}

void MeteorFileWindow::formLoad() {
    // The counts and the bar are hidden at load; they appear only once showCounts(true) is called.
    showCounts(false);
    setWindowTitle(ctx().w_titolo);
}

void MeteorFileWindow::showCounts(bool shown) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_ProgressBar1, m_Label3, m_Label4, m_Totaw, m_elabw})
        w->setVisible(shown);
}

}  // namespace terminals
