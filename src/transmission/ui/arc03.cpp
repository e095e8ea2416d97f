/*
 * Lists the pending order files of the context's drive and lets the user delete them all at once.
 * The constructor builds the list and the two buttons. formLoad fills the list and stores the
 * pending-file prefix in the shared context as path_ord. eliminaTutti asks for confirmation,
 * deletes the files, refills the list, has the Main window reload and reports any file that
 * stayed.
 */
#include "transmission/ui/arc03.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/context.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"
#include "transmission/pendingfiles.h"

arc03::arc03(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Controllo ordini"));
    m_Label1 =
        widgets::named(new QLabel(QStringLiteral("Elenco ordini da Trasmettere"), this), "Label1");
    m_File1 = widgets::named(new QListWidget(this), "File1");
    QFont bold = m_File1->font();
    bold.setBold(true);
    m_File1->setFont(bold);
    m_File1->setStyleSheet(QStringLiteral("QListWidget { color: #0000FF; background: #FFFFFF; }"));
    m_Command1 = widgets::named(new QPushButton(QStringLiteral("Elimina tutti"), this), "Command1");
    m_Command2 = widgets::named(new QPushButton(QStringLiteral("Uscita"), this), "Command2");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_Command1);
    buttons->addStretch();
    buttons->addWidget(m_Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Label1);
    layout->addWidget(m_File1, 1);
    layout->addLayout(buttons);

    connect(m_Command1, &QPushButton::clicked, this, &arc03::eliminaTutti);
    connect(m_Command2, &QPushButton::clicked, this, &arc03::unloadMe);
}

void arc03::formLoad() {
    fillList();
    ModuleContext& c = ctx();
    // path_ord comes from the same drive the list was read from; other windows build their
    // pending-file pattern from it.
    c.path_ord = transmission::pendingPrefix(c.drive);
}

void arc03::fillList() {
    m_File1->clear();
    // The list is cleared first, so a refill after deleting does not append the names a second
    // time.
    m_File1->addItems(transmission::pendingOrderFiles(ctx().drive));
}

void arc03::eliminaTutti() {
    // Answering no returns before anything is deleted.
    if (!msg::askYesNo(
            QStringLiteral(
                "Attenzione  !!  Sei sicuro di voler Cancellare gli ordini da trasmettere ?"),
            QStringLiteral("Cancellazione Ordine"), msg::Icon::Critical))
        return;
    // The returned names are the files still on disk, reported below.
    const QStringList left = transmission::deletePendingOrderFiles(ctx().drive);
    // The list is refilled before the warning, so it already shows what remains.
    fillList();
    // loadedWindow gives null when Main is not open, and then no reload is asked for.
    if (Form* main = forms::loadedWindow(QStringLiteral("Main"))) main->reloadData();
    if (!left.isEmpty())
        msg::show(QStringLiteral("Questi file non sono stati cancellati:\n") + left.join('\n'),
                  msg::Icon::Warning);
}
