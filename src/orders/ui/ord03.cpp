/*
 * Lists order headers from the main database in a read-only table with single-row selection,
 * either for one year filtered by state or for one day, and opens the editor on a new order or a
 * chosen one. Every refill goes through showRows, which drops the chosen row, and then vedo, which
 * resets the widths and hides the year and price-list columns. The window also writes the module
 * context: w_select, w_where and w_order describe the current list, and w_anno, w_numero and the
 * date fields describe the chosen order. openEditor hands that context to ord02 and closes the
 * list only when the editor opens.
 */
#include "orders/ui/ord03.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/context.h"
#include "common/dates.h"
#include "common/db.h"
#include "common/numbers.h"
#include "common/ui/cells.h"
#include "common/ui/msgbox.h"
#include "common/ui/ui.h"
#include "orders/ui/ord02.h"

using orders::Header;
using orders::StateFilter;

namespace {

// Column order of the table. showRows fills its texts in this order and rowClicked reads ColData,
// ColNumero and ColAnno by it. ColFixed is a blank leading column with no field behind it, and
// ColCount, 8, sizes both the table and kWidthsTwips.
enum Col {
    ColFixed = 0,
    ColData,
    ColNumero,
    ColCliente,
    ColSede,
    ColStato,
    ColAnno,
    ColCodlis,
    ColCount
};
// One width per column in twips, indexed by Col. The two zeros belong to the columns that vedo
// hides.
const int kWidthsTwips[] = {250, 1200, 800, 3300, 2750, 650, 0, 0};

// Only stored into w_select at load. The lists shown here come from headersOfYear and
// headersOfDate, not from this text.
const char* const kListSelect =
    "SELECT [DataOr] as DataOrdine, [Numero], [dsccliente] as Cliente, [dscsede] as Sede, "
    " [fl3ts] as Stato, [Anno], [codlis] FROM testa ";

// Builds the year filter that listYear stores in w_where. For year N and Entered it gives WHERE
// Anno = N and fl3ts = 'I', Transmitted uses 'T', and Any stops at the year.
QString stateWhere(qint32 year, StateFilter f) {
    const QString w = QString(" WHERE Anno = %1").arg(year);
    switch (f) {
        case StateFilter::Entered:
            return w + " and fl3ts = 'I' ";
        case StateFilter::Transmitted:
            return w + " and fl3ts = 'T' ";
        case StateFilter::Any:
            break;
    }
    return w + " ";
}

// Empty or non-numeric text gives 0. newOrder refuses 0, but load and search pass it on as the
// list year.
qint32 yearOf(const QLineEdit* box) { return num::toInt32(num::typedVal(box->text())).value_or(0); }

}  // namespace

Ord03::Ord03(QWidget* parent) : Form(parent) {
    setWindowTitle("Ricerca Ordini");
    buildUi();
}

void Ord03::buildUi() {
    auto* frame1 = new QGroupBox("Selezione Ordini");
    frame1->setObjectName("Frame1");
    m_Option2 = new QRadioButton("Anno ");
    m_Option2->setObjectName("Option2");
    m_Text3 = new QLineEdit;
    m_Text3->setObjectName("Text3");
    m_Text3->setMaxLength(4);
    m_Option1 = new QRadioButton(" Data Ordine");
    m_Option1->setObjectName("Option1");
    m_Text1 = new QLineEdit;
    m_Text1->setObjectName("Text1");
    m_Text1->setMaxLength(10);
    m_Command1 = new QPushButton("Ricerca");
    m_Command1->setObjectName("Command1");
    auto* g1 = new QGridLayout(frame1);
    g1->addWidget(m_Option2, 0, 0);
    g1->addWidget(m_Text3, 0, 1);
    g1->addWidget(m_Option1, 1, 0);
    g1->addWidget(m_Text1, 1, 1);
    g1->addWidget(m_Command1, 0, 2, 2, 1);

    auto* frame2 = new QGroupBox("Selezione ");
    frame2->setObjectName("Frame2");
    m_Option3 = new QRadioButton("Da trasmettere");
    m_Option3->setObjectName("Option3");
    m_Option4 = new QRadioButton("Trasmessi");
    m_Option4->setObjectName("Option4");
    m_Option5 = new QRadioButton("Tutti");
    m_Option5->setObjectName("Option5");
    auto* g2 = new QVBoxLayout(frame2);
    for (QRadioButton* o : {m_Option3, m_Option4, m_Option5}) g2->addWidget(o);

    auto* label2 = new QLabel("Ultimo Numero ");
    label2->setObjectName("Label2");
    m_Text4 = new QLineEdit;
    m_Text4->setObjectName("Text4");
    m_Text4->setReadOnly(true);  // and no length of its own: it shows the number whole

    m_flex1 = new QTableWidget(0, ColCount);
    m_flex1->setObjectName("flex1");
    ui::numberCells(m_flex1);
    m_flex1->setHorizontalHeaderLabels(
        {"", "DataOrdine", "Numero", "Cliente", "Sede", "Stato", "Anno", "codlis"});
    m_flex1->verticalHeader()->hide();
    m_flex1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_flex1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_flex1->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_flex1->setSelectionMode(QAbstractItemView::SingleSelection);

    m_Command2 = new QPushButton("Nuovo");
    m_Command2->setObjectName("Command2");
    m_Command2->setToolTip("Inserimento Ordine");
    m_Command4 = new QPushButton("Modifica ");
    m_Command4->setObjectName("Command4");
    m_Command4->setToolTip("Visualizza o modifica ordini");
    m_Command3 = new QPushButton("Uscita");
    m_Command3->setObjectName("Command3");
    m_Command3->setToolTip("Uscita Programma");

    auto* top = new QHBoxLayout;
    top->addWidget(frame1);
    top->addWidget(frame2);
    auto* last = new QVBoxLayout;
    last->addWidget(label2);
    last->addWidget(m_Text4);
    last->addStretch();
    top->addLayout(last);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_Command2);
    buttons->addWidget(m_Command4);
    buttons->addStretch();
    buttons->addWidget(m_Command3);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_flex1, 1);
    main->addLayout(buttons);
    resize(700, 500);

    // the two search options and the three state options are separate groups
    auto* searchGroup = new QButtonGroup(this);
    searchGroup->addButton(m_Option1);
    searchGroup->addButton(m_Option2);
    auto* stateGroup = new QButtonGroup(this);
    for (QRadioButton* o : {m_Option3, m_Option4, m_Option5}) stateGroup->addButton(o);

    connect(m_Option3, &QRadioButton::clicked, this, [this] { stateChosen(StateFilter::Entered); });
    connect(m_Option4, &QRadioButton::clicked, this,
            [this] { stateChosen(StateFilter::Transmitted); });
    connect(m_Option5, &QRadioButton::clicked, this, [this] { stateChosen(StateFilter::Any); });
    connect(m_Command1, &QPushButton::clicked, this, &Ord03::search);
    // A double click runs rowClicked before openChosen, so it opens its own row even when no row
    // was chosen before.
    ui::onRowChosen(m_flex1, [this](const QModelIndex& row) { rowClicked(row.row()); });
    connect(m_flex1, &QTableWidget::cellDoubleClicked, this, &Ord03::rowDoubleClicked);
    connect(m_Command2, &QPushButton::clicked, this, &Ord03::newOrder);
    connect(m_Command4, &QPushButton::clicked, this, &Ord03::openChosen);
    connect(m_Command3, &QPushButton::clicked, this, &Form::unloadMe);
}

void Ord03::formLoad() {
    ModuleContext& c = ctx();
    m_Text4->setText("0");
    // Text3 is filled before yearOf reads it, so m_listYear and w_anno start at the current year.
    m_Text3->setText(QString::number(clock_::today().year()));
    m_listYear = yearOf(m_Text3);
    c.w_anno = m_listYear;
    m_Option2->setChecked(true);
    c.w_numero = 0;
    c.w_data_testo = "";
    c.w_nuovo = "N";
    c.w_select = kListSelect;
    c.w_order = " ORDER BY Numero";
    // Without a database the last number stays "0" and listYear below shows an empty list.
    if (auto d = db::mainOrTell()) {
        const qint32 last = orders::lastOrderNumber(*d, m_listYear);
        if (last > 0) m_Text4->setText(QString::number(last));
    }
    // setChecked emits no clicked signal, so the first list comes from the explicit call below.
    m_Option3->setChecked(true);
    listYear(StateFilter::Entered);
}

void Ord03::vedo() {
    // Runs after every refill. The hidden Anno column still holds its text, which rowClicked reads
    // for the key.
    for (int col = 0; col < ColCount; ++col) ui::setColumnTwips(m_flex1, col, kWidthsTwips[col]);
    for (int col = ColAnno; col < ColCount; ++col) m_flex1->setColumnHidden(col, true);
    // a customer's and a site's name take up to 35 characters
    ui::widenToShowColumns(this, m_flex1);
}

void Ord03::listYear(StateFilter f) {
    // Uses m_listYear from the last load or search, not the box, so pressing a state button after
    // editing the year relists the old year.
    ctx().w_where = stateWhere(m_listYear, f);
    QString err;
    auto d = db::mainOrTell();
    // With no database an empty list is shown and err stays empty, so no second message follows.
    showRows(d ? orders::headersOfYear(*d, m_listYear, f, &err) : QVector<Header>{});
    if (!err.isEmpty()) msg::show(err, msg::Icon::Critical);  // not an empty year
    vedo();
}

void Ord03::showRows(const QVector<Header>& rows) {
    // filling the list chooses no row
    const QSignalBlocker quiet(m_flex1);
    m_flex1->clearContents();
    m_flex1->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const Header& h = rows.at(r);
        const QStringList texts{
            QString(), dates::formatDmy(h.dataor),  QString::number(h.numero), h.dsccliente,
            h.dscsede, h.fl3ts.value_or(QString()), QString::number(h.anno),   h.codlis};
        for (int col = 0; col < ColCount; ++col)
            m_flex1->setItem(r, col, new QTableWidgetItem(texts.at(col)));
    }
    // a choice made on the previous list does not carry over to this one
    m_flex1->setCurrentIndex(QModelIndex());
    m_flex1->clearSelection();
    // With m_chosen reset, Modifica asks for a row again until one is clicked in the new list.
    m_chosen.reset();
    ctx().w_numero = 0;
}

void Ord03::stateChosen(StateFilter f) { listYear(f); }

void Ord03::search() {
    ModuleContext& c = ctx();
    // The typed year becomes the list year even in date mode, where the query does not use it.
    m_listYear = yearOf(m_Text3);
    c.w_anno = m_listYear;
    QString err;
    auto d = db::mainOrTell();
    if (!d) return;
    if (m_Option1->isChecked()) {
        // An empty or unreadable date gives a warning and leaves the previous list in place.
        const QDate day = dates::parseDmy(m_Text1->text().trimmed());
        if (!day.isValid()) {
            msg::show(" Attenzione!!! Devi Inserire la data dell' Ordine ");
            return;
        }
        c.w_where = " WHERE [DataOr] = ? ";
        showRows(orders::headersOfDate(*d, day, &err));
        vedo();
        return;
    }
    c.w_where = QString(" WHERE Anno = %1 ").arg(m_listYear);
    // A year search lists every state, whichever state button is checked.
    const QVector<Header> rows = orders::headersOfYear(*d, m_listYear, StateFilter::Any, &err);
    showRows(rows);
    vedo();
    // Ultimo Numero becomes the number of the last listed row, or 0 for an empty year.
    m_Text4->setText(QString::number(rows.isEmpty() ? 0 : rows.last().numero));
}

void Ord03::rowClicked(int row) {
    if (row < 0 || row >= m_flex1->rowCount()) return;
    ModuleContext& c = ctx();
    // The key is read from the cell texts of the hidden year column and of the number column.
    const orders::OrderKey key{m_flex1->item(row, ColAnno)->text().toInt(),
                               m_flex1->item(row, ColNumero)->text().toInt()};
    m_chosen = key;
    c.w_numero = key.numero;
    c.w_anno = key.anno;
    // The first ten characters of the date cell are kept as text and parsed day-month-year into
    // w_data at midnight.
    const QString day = m_flex1->item(row, ColData)->text().left(10);
    c.w_data_testo = day;
    c.w_data = QDateTime(dates::parseDmy(day), QTime(0, 0));
}

void Ord03::rowDoubleClicked(int row) {
    rowClicked(row);
    openChosen();
}

void Ord03::newOrder() {
    ModuleContext& c = ctx();
    // Reads the box directly, so a year typed but not yet searched is the one the new order gets.
    const qint32 year = yearOf(m_Text3);
    if (year == 0) {
        msg::show("Attenzione!!! Anno contabile non può essere zero ...");
        return;
    }
    QString err;
    auto d = db::mainOrTell();
    if (!d) return;
    // the number is taken when the header is written, so two lists open at once never hand over
    // the same order twice
    Header h;
    h.anno = year;
    h.dataor = clock_::today();
    h.cliente = c.storeCodcliente;
    h.dsccliente = c.w_dsccliente.trimmed();
    // a new order has the store's site until the clerk chooses another in the editor, and the
    // store's price list, not that of the order opened before
    h.codsede = c.storeCodsede;
    h.dscsede = c.storeDscsede.trimmed();
    h.codlis = c.storeListino.trimmed();
    // On failure no context field has been changed yet, so the list and the choice stay as they
    // were.
    const auto key = orders::createOrder(*d, h, {}, &err);
    if (!key) {
        msg::show(err, msg::Icon::Critical);
        return;
    }
    c.w_numero = key->numero;
    c.w_codcliente = c.storeCodcliente;
    c.w_data = QDateTime(clock_::today(), QTime(0, 0));
    c.w_anno = year;
    // w_nuovo becomes "S" only on this path; load sets it to "N".
    c.w_nuovo = "S";
    openEditor();
}

void Ord03::openChosen() {
    // m_chosen stays empty until a row is clicked in the current list.
    if (!m_chosen) {
        msg::show("Attenzione!!! Devi prima selezionere un Ordine ...");
        return;
    }
    ModuleContext& c = ctx();
    c.w_anno = m_chosen->anno;
    c.w_numero = m_chosen->numero;
    openEditor();
}

void Ord03::openEditor() {
    // an editor that could not read its order did not open: the clerk stays with the list
    if (ord02::open()) unloadMe();
}
