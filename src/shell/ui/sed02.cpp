/*
 * Lists the delivery sites of the store's customer in a grid and leads from there to the site
 * editor, sed01, to view, create or delete a site. formLoad runs the list query for
 * ctx().storeCodcliente, fills the header labels, sizes the columns and reselects the row of
 * ctx().w_codsede. A click on a row (chooseRow) stores that row's code in ctx().w_codsede, and a
 * double click also shows the editor. Deletion works from the grid's selected row (chosenSite)
 * instead, and requeries after a successful delete.
 */
#include "shell/ui/sed02.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "common/context.h"
#include "common/db.h"
#include "common/ui/msgbox.h"
#include "common/ui/ui.h"
#include "shell/sites.h"
#include "shell/store_context.h"
#include "shell/ui/sed01.h"
#include "shell/ui/sitemodel.h"

namespace {
// Shown by visualizza when the context holds no site code (w_codsede is 0).
const QString kSelectFirst = QStringLiteral("ATTENZIONE ! ! ! . Selezionare prima una Sede !!!");
// Shown by elimina when the site is not found or is in use; when the delete fails, the error text
// is appended.
const QString kCannotDelete =
    QStringLiteral("Questa Sede non può essere eliminata perchè ha dei movimenti in scadenze ...");
}  // namespace

sed02::sed02(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("sed02"));
    setWindowTitle(QStringLiteral("Sedi di Consegna"));
    // The model must exist before siteGrid is called, because the grid is bound to it there.
    m_Data1 = new platform::QueryModel(this);
    m_Data1->setObjectName(QStringLiteral("Data1"));
    m_flex1 = shell::siteGrid(QStringLiteral("flex1"), m_Data1, this);

    auto* label2 = new QLabel(QStringLiteral("Cliente"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    m_Label3 = new QLabel(this);
    m_Label3->setObjectName(QStringLiteral("Label3"));
    m_Label1 = new QLabel(this);
    m_Label1->setObjectName(QStringLiteral("Label1"));

    auto* view = new QPushButton(QStringLiteral("Visualizza/Modifica"), this);
    view->setObjectName(QStringLiteral("Command1"));
    auto* insert = new QPushButton(QStringLiteral("Inserimento"), this);
    insert->setObjectName(QStringLiteral("Command3"));
    insert->setToolTip(QStringLiteral("Crea  Nuova Sede"));
    auto* remove = new QPushButton(QStringLiteral("Elimina"), this);
    remove->setObjectName(QStringLiteral("Command6"));
    auto* exit =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QString(), this);
    exit->setObjectName(QStringLiteral("Command2"));
    exit->setToolTip(QStringLiteral("Uscita programma"));

    auto* head = new QHBoxLayout;
    head->addWidget(label2);
    head->addWidget(m_Label3);
    head->addWidget(m_Label1, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {view, insert, remove, exit}) buttons->addWidget(b);
    auto* root = new QVBoxLayout(this);
    root->addLayout(head);
    root->addWidget(m_flex1, 1);
    root->addLayout(buttons);
    resize(ui::twips(12900), ui::twips(5000));

    connect(view, &QPushButton::clicked, this, &sed02::visualizza);
    connect(insert, &QPushButton::clicked, this, &sed02::inserisci);
    connect(remove, &QPushButton::clicked, this, &sed02::elimina);
    connect(exit, &QPushButton::clicked, this, &sed02::unloadMe);
    // A single click only records the site. A double click on a row that has a code also opens the
    // editor; a blank row or a click outside the rows opens nothing.
    ui::onRowChosen(m_flex1, [this](const QModelIndex& i) { chooseRow(i); });
    connect(m_flex1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (chooseRow(i)) forms::show<sed01>();
    });
}

// The store's sites: the context's customer may be that of an order opened before.
void sed02::formLoad() {
    // The query runs first, because the selection loop below reads the fresh rows.
    requery();
    m_Label1->setText(shell::shownText(ctx().w_dsccliente));
    m_Label3->setText(QString::number(ctx().storeCodcliente));
    vedo();
    // the current site, when listed, shows as the chosen row
    for (int r = 0; ctx().w_codsede != 0 && r < m_Data1->rowCount(); ++r)
        if (m_Data1->data(m_Data1->index(r, 0)).toInt() == ctx().w_codsede) {
            m_flex1->selectRow(r);
            break;
        }
}

void sed02::requery() {
    QString error;
    // With no database no query runs, and the grid keeps the rows it had.
    auto db = db::mainOrTell();
    if (db &&
        !shell::setSiteQuery(m_Data1, *db, shell::siteListQuery(ctx().storeCodcliente), &error))
        msg::show(error, msg::Icon::Critical);
}

void sed02::vedo() {
    // Sets widths for the first five columns, which is every entry the shared width table holds.
    shell::setSiteGridWidths(m_flex1, 5);
    // a site's name and address take up to 45 characters each
    ui::widenToShowColumns(this, m_flex1);
}

bool sed02::chooseRow(const QModelIndex& index) {
    // An invalid index, such as a click outside the rows, is not a choice.
    if (!index.isValid()) return false;
    // The code is read from column 0 of the clicked row, whichever cell was clicked.
    const QVariant code = m_Data1->data(m_Data1->index(index.row(), 0));
    // a row without a code is no site
    if (code.isNull() || code.toString().trimmed().isEmpty()) return false;
    // Selecting the row keeps the visible selection in step with w_codsede, which elimina relies
    // on through chosenSite.
    m_flex1->selectRow(index.row());
    ctx().w_codsede = qint16(code.toInt());
    return true;
}

qint16 sed02::chosenSite() const {
    // The grid allows one selected row at a time, so this list holds at most one entry.
    const QModelIndexList rows = m_flex1->selectionModel()->selectedRows();
    if (rows.isEmpty()) return 0;
    return qint16(m_Data1->data(m_Data1->index(rows.first().row(), 0)).toInt());
}

void sed02::visualizza() {
    // The check reads the context code set by chooseRow or formLoad, not the grid's selection.
    if (ctx().w_codsede == 0) {
        msg::show(kSelectFirst, msg::Icon::Critical);
        return;
    }
    // This list is closed first, then the editor is shown with whatever w_codsede holds.
    unloadMe();
    forms::show<sed01>();
}

void sed02::inserisci() {
    unloadMe();
    // Zeroing w_codsede after closing the list and before showing the editor means no existing
    // site is passed on.
    ctx().w_codsede = 0;
    forms::show<sed01>();
}

void sed02::elimina() {
    // Nothing happens unless the user answers yes.
    if (!msg::askYesNo(QStringLiteral("Sei sicuro di voler cancellare questa Sede ..."), {},
                       msg::Icon::Question, 1))
        return;
    // the row the list shows as chosen: w_codsede may have been set meanwhile by the editor
    // opened from this list, and deleting a site the user does not see chosen loses it
    QString error;
    // Here the open error is kept rather than shown at once, so that it ends up in the Failed
    // message below.
    auto db = db::main(&error);
    // With no row selected, chosenSite gives 0, and deleteSite's result for that code is handled
    // like any other.
    const auto result = db ? shell::deleteSite(*db, ctx().storeCodcliente, chosenSite(), &error)
                           : shell::DeleteResult::Failed;
    switch (result) {
        case shell::DeleteResult::Deleted:
            // w_codsede still names the deleted site; the editor offers such a code as a new site
            requery();
            return;
        // Both outcomes show the same message, with no detail appended.
        case shell::DeleteResult::NotFound:
        case shell::DeleteResult::InUse:
            msg::show(kCannotDelete, msg::Icon::Critical);
            return;
        case shell::DeleteResult::Failed:
            // The error comes from db::main when no database opened, otherwise from deleteSite.
            msg::show(kCannotDelete + "\n" + error, msg::Icon::Critical);
            return;
    }
}
