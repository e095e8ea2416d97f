/*
 * Builds the window of new or re-priced articles: a read-only list header, four search boxes, a
 * grid over a pricelist::GridModel, three print buttons and an exit. The load step and each change
 * in any search box build a changes query, keep it in m_query and run it into the model; vedo then
 * lays out the columns. The row selector, a double click or Return on a row opens that article's
 * card. A print button first stores its kind in w_tipo_stampa and then asks for confirmation, and
 * stampa reads the rows again through the same m_query, so the print follows the last search run.
 */
#include "articles/ui/art08.h"

#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "articles/ui/pricelistwindow.h"
#include "common/clock.h"
#include "common/context.h"
#include "common/db.h"
#include "common/ui/cells.h"
#include "common/ui/msgbox.h"
#include "common/ui/printnotice.h"
#include "common/ui/ui.h"
#include "common/ui/widgets.h"

using widgets::named;

art08::art08(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Nuovi Articoli o con Prezzo Variato"));
    m_deslisw = named(new QLineEdit(this), "deslisw");
    m_deslisw->setReadOnly(true);
    QFont big(QStringLiteral("Times New Roman"), 18, QFont::Bold);
    m_deslisw->setFont(big);
    m_ricw = named(new QLineEdit(this), "ricw");
    m_gruw = named(new QLineEdit(this), "gruw");
    m_forw = named(new QLineEdit(this), "forw");
    m_codw = named(new QLineEdit(this), "codw");

    m_model = new pricelist::GridModel(this);
    m_DBGrid1 = named(new QTableView(this), "DBGrid1");
    m_DBGrid1->setModel(m_model);
    ui::numberCells(m_DBGrid1);
    m_DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are only picked, never edited, here.
    m_DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_DBGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Rows keep a fixed height.
    m_DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    m_Command1 = named(new QPushButton(QStringLiteral("Stampa +"), this), "Command1");
    m_Command1->setToolTip(QStringLiteral("Stampa Prodotti aumentati"));
    m_Command2 = named(new QPushButton(QStringLiteral("Stampa -"), this), "Command2");
    m_Command2->setToolTip(QStringLiteral("Stampa prodotti diminuiti"));
    m_Command3 = named(new QPushButton(QStringLiteral("Nuovi"), this), "Command3");
    m_Command3->setToolTip(QStringLiteral("Stampa Nuovi Prodotti"));
    m_Cmdesc = named(new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                     QStringLiteral("Uscita"), this),
                     "Cmdesc");

    auto* top = new QHBoxLayout;
    top->addWidget(named(new QLabel(QStringLiteral("Listino  Articoli"), this), "Label1"));
    top->addWidget(m_deslisw, 1);

    auto* searches = new QGridLayout;
    // Each entry holds the label's object name, its caption and the box it captions. Each entry
    // takes the next grid column, with the label in row 0 and the box in row 1.
    const std::tuple<const char*, const char*, QLineEdit*> boxes[] = {
        {"Label2", "Ricerca alfabetica", m_ricw},
        {"Label4", "Ricerca x Codice Ean", m_gruw},
        {"Label5", "Ricerca per Fornitore", m_forw},
        {"Label3", "Per Codice", m_codw}};
    int col = 0;
    for (const auto& [label, caption, box] : boxes) {
        searches->addWidget(named(new QLabel(QString::fromUtf8(caption), this), label), 0, col);
        searches->addWidget(box, 1, col);
        // The box is captured by value, so each press lights up its own box after chiaro has
        // cleared all four.
        ui::onMousePress(box, [this, b = box] {
            chiaro();
            widgets::setYellow(b, true);
        });
        ++col;
    }

    auto* frame = named(new QGroupBox(QStringLiteral("Selezioni e Stampa"), this), "Frame1");
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->addWidget(m_Command1);
    frameLayout->addWidget(m_Command2);
    frameLayout->addWidget(m_Command3);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(frame);
    bottom->addStretch();
    bottom->addWidget(m_Cmdesc);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(searches);
    layout->addWidget(m_DBGrid1, 1);
    layout->addLayout(bottom);
    resize(1100, 650);

    // textChanged fires on every keystroke, and also when the text is set in code, so each one
    // runs the query again with the box's full text.
    connect(m_ricw, &QLineEdit::textChanged, this,
            [this] { search(m_ricw, changes::Search::Description); });
    connect(m_gruw, &QLineEdit::textChanged, this,
            [this] { search(m_gruw, changes::Search::Ean); });
    connect(m_forw, &QLineEdit::textChanged, this,
            [this] { search(m_forw, changes::Search::Supplier); });
    connect(m_codw, &QLineEdit::textChanged, this,
            [this] { search(m_codw, changes::Search::Code); });
    // the record selector picks the row whose card opens; a double click does the same
    connect(m_DBGrid1->verticalHeader(), &QHeaderView::sectionClicked, this, &art08::openCard);
    connect(m_DBGrid1, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { openCard(i.row()); });
    // Return on the highlighted row opens its card in the same way as a double click.
    ui::onRowEntered(m_DBGrid1, [this](const QModelIndex& i) { openCard(i.row()); });
    connect(m_Command1, &QPushButton::clicked, this, [this] {
        printButton('+', QStringLiteral("Attenzione  !!  Sei sicuro di voler Stampare solo i "
                                        "prodotti aumentati di prezzo ?"));
    });
    connect(m_Command2, &QPushButton::clicked, this, [this] {
        printButton(
            '-',
            QStringLiteral(
                "Attenzione  !!  Sei sicuro di voler Stampare solo prodotti diminuiti di prezzo?"));
    });
    connect(m_Command3, &QPushButton::clicked, this, [this] {
        printButton(
            'N',
            QStringLiteral("Attenzione  !!  Sei sicuro di voler Stampare solo i prodotti nuovi ?"));
    });
    connect(m_Cmdesc, &QPushButton::clicked, this, &art08::unloadMe);
}

void art08::formLoad() {
    ModuleContext& c = ctx();
    // These context values are reset on each load, before the database is opened, so they are
    // cleared even when opening fails.
    c.w_codart_ean = QString();
    c.w_from_art = QStringLiteral("articolo");
    QString error;
    const auto db = db::mainOrTell();
    // db::mainOrTell has already told the user why the database cannot be used, so the window
    // simply stays empty.
    if (!db) return;
    const pricelist::ListInfo list = pricelist::readListInfo(*db, c.w_listino.str());
    m_query = changes::listQuery(changes::Search::All);
    // A failed query is reported, but vedo still lays out whatever the model holds.
    if (!m_model->run(*db, m_query, &error)) msg::show(error, msg::Icon::Critical);
    vedo();
    // The list's description is shown only when w_tipges is "M" or "D", and the box stays empty
    // for any other value.
    if (c.w_tipges.str() == "M" || c.w_tipges.str() == "D") m_deslisw->setText(list.description);
}

void art08::formUnload() { pricelist::closeEanWindow(); }

bool art08::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        // The window is centred on its screen each time it is activated, not only when it first
        // opens.
        if (const QScreen* s = screen()) forms::centre(this, s->geometry());
    }
    return Form::event(e);
}

void art08::chiaro() {
    for (QLineEdit* b : {m_ricw, m_codw, m_gruw, m_forw}) widgets::setYellow(b, false);
}

void art08::vedo() {
    const int widths[] = {900, 3900, 600, 800, 800, 500, 1500, 3000};
    // Widths are given in twips for columns 0 to 7 only.
    for (int c = 0; c < int(std::size(widths)); ++c) ui::setColumnTwips(m_DBGrid1, c, widths[c]);
    // the columns drawn without a width take what their texts need
    for (int c = int(std::size(widths)); c < m_DBGrid1->model()->columnCount(); ++c)
        m_DBGrid1->resizeColumnToContents(c);
    // Runs after the widths are set, so the window grows to fit the columns it now has.
    ui::widenToShowColumns(this, m_DBGrid1);
}

void art08::search(QLineEdit* box, changes::Search kind) {
    widgets::setYellow(box, true);
    QString error;
    const auto db = db::mainOrTell();
    if (!db) return;
    // m_query is replaced before the run, so a later print uses this search.
    m_query = changes::listQuery(kind, box->text());
    if (!m_model->run(*db, m_query, &error)) msg::show(error, msg::Icon::Critical);
    vedo();
}

void art08::openCard(int row) {
    // The context's article is cleared first, so a row that is out of range or has no code leaves
    // it at 0.
    ctx().w_articolo = 0;
    if (row < 0 || row >= m_model->rowCount()) return;
    const QVariant code = m_model->value(row, QStringLiteral("Codice"));
    // A null or empty code means the row holds no article, so no card opens.
    if (code.isNull() || code.toString().isEmpty()) return;
    pricelist::showCard(code.toInt());
}

void art08::printButton(QChar kind, const QString& question) {
    // The kind is stored before the question, so it stays set even when the user answers no.
    ctx().w_tipo_stampa = QString(kind);
    if (msg::askYesNo(question, QStringLiteral("Stampa Articoli variati"), msg::Icon::Information))
        stampa();
}

void art08::stampa() {
    QString error;
    const auto db = db::mainOrTell();
    if (!db) return;
    // The rows are read again from the database through m_query rather than taken from the grid,
    // and a read error stops the print before a job is started.
    const QVector<changes::Row> rows = changes::readRows(*db, m_query, &error);
    if (!error.isEmpty()) {
        msg::show(error, msg::Icon::Critical);
        return;
    }
    const QString kind = ctx().w_tipo_stampa.str();
    platform::PrintJob job(QStringLiteral("Articoli variati"));
    // The first character of the stored kind is passed on; an empty kind becomes a null QChar.
    ui::tellPrintOutcome(
        changes::printChanges(rows, kind.isEmpty() ? QChar() : kind.at(0), clock_::today(), job));
}
