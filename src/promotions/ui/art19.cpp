/*
 * Shows the lines of one promotion in a grid, lets the clerk search them, type an order quantity
 * for each line, print the offer and turn the lines that have a quantity into an order. formLoad
 * takes the promotion key and validity dates from the shared ModuleContext and runs the default
 * line query. Every search goes through run, which refills the grid and keeps m_ids and
 * m_printRows in step with its rows. A typed quantity is stored at once against the id of the
 * highlighted row m_riga, and m_quantityEdit keeps what the line held before the edit so that a
 * refused quantity can be put back. Confirming reruns the order-check query and, through creo_off,
 * writes the order, sets the context for it and hands over to the ord02 window.
 */
#include "promotions/ui/art19.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSqlRecord>
#include <QStyle>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/context.h"
#include "common/db.h"
#include "common/numbers.h"
#include "common/ui/cells.h"
#include "common/ui/msgbox.h"
#include "common/ui/printnotice.h"
#include "common/ui/widgets.h"
#include "orders/orderstore.h"
#include "orders/priceorder.h"
#include "promotions/promoorder.h"
#include "promotions/ui/art16t.h"
#include "promotions/ui/flexgrid.h"

namespace {
// Backgrounds for the search boxes (yellow), the heading label and boxes (green) and the search
// captions (pink).
const QColor kLightYellow{255, 255, 192};
const QColor kLightGreen{128, 255, 128};
const QColor kPink{255, 192, 192};

// Sets font and colours together. A `points` of zero or less keeps the widget's own size, as the
// quantity frame asks for. Without setAutoFillBackground, labels and group boxes would not paint
// the Window colour.
void colour(QWidget* w, const QColor& back, const QColor& text, int points, bool bold,
            bool italic) {
    QFont f = w->font();
    if (points > 0) f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    w->setFont(f);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// One text line per order line left out because its article is not on file: its line number, code
// and description. Used by both messages of creo_off.
QString skippedList(const QVector<promotions::SkippedLine>& skipped) {
    QStringList out;
    for (const promotions::SkippedLine& s : skipped)
        out << QStringLiteral("riga %1  cod. %2  %3").arg(s.bns).arg(s.articoli, s.descrizione);
    return out.join('\n');
}
}  // namespace

// Builds the window from top to bottom: the heading, the three search boxes, the grid, the
// progress frame and the button row. The numbers passed as stretch factors share the width out in
// proportion to one another.
art19::art19(QWidget* parent) : Form(parent) {
    m_Label1 = widgets::named(new QLabel(QStringLiteral("Prodotti in Offerta"), this), "Label1");
    colour(m_Label1, kLightGreen, Qt::red, 16, true, true);
    m_deslisw = widgets::named(new QLineEdit(this), "deslisw");
    m_nrartw = widgets::named(new QLineEdit(this), "nrartw");
    // Both heading boxes only show what formLoad writes into them: the promotion's heading and its
    // line count.
    for (QLineEdit* box : {m_deslisw, m_nrartw}) {
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignCenter);
    }
    colour(m_deslisw, kLightGreen, Qt::blue, 16, true, true);
    colour(m_nrartw, kLightGreen, Qt::red, 18, true, true);
    auto* top = new QHBoxLayout;
    top->addWidget(m_Label1, 2775);
    top->addWidget(m_deslisw, 10575);
    top->addWidget(m_nrartw, 1455);

    m_ricw = widgets::named(new QLineEdit(this), "ricw");
    m_Eanw = widgets::named(new QLineEdit(this), "Eanw");
    m_Eanw->setMaxLength(13);
    m_codw = widgets::named(new QLineEdit(this), "codw");
    auto* searches = new QGridLayout;
    // Each entry is a caption's object name, its text, the box under it and the column's stretch.
    // Captions go on layout row 0 and boxes on row 1, one column per entry.
    const std::tuple<const char*, const char*, QLineEdit*, int> boxes[] = {
        {"label2", "Ricerca alfabetica", m_ricw, 5895},
        {"Label6", "Per Ean", m_Eanw, 2535},
        {"Label3", "Per Codice", m_codw, 1455}};
    int col = 0;
    for (const auto& [name, caption, box, width] : boxes) {
        auto* label = widgets::named(new QLabel(QString::fromUtf8(caption), this), name);
        colour(label, kPink, Qt::black, 12, false, false);
        ui::paint(box, kLightYellow);
        searches->addWidget(label, 0, col);
        searches->addWidget(box, 1, col);
        searches->setColumnStretch(col, width);
        // A structured binding cannot be captured by a lambda before C++20, so `box` is copied
        // into a capture of its own. The click marks that box as the one in use.
        ui::onMousePress(box, [this, box = box] { searchBoxClicked(box); });
        ++col;
    }

    m_flex1 = widgets::named(new FlexGrid(this), "flex1");

    // The progress frame is hidden again by formLoad.
    m_Frame1 =
        widgets::named(new QGroupBox(QStringLiteral("Attendere prego ...."), this), "Frame1");
    m_ProgressBar1 = widgets::named(new QProgressBar(m_Frame1), "ProgressBar1");
    (new QHBoxLayout(m_Frame1))->addWidget(m_ProgressBar1);

    m_Cmdok = widgets::named(new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton),
                                             QStringLiteral("Crea Ordine "), this),
                             "Cmdok");
    // the quantity box stands beside the order button, where it can be seen
    m_Frame4 =
        widgets::named(new QGroupBox(QStringLiteral("Inserire la quantita"), this), "Frame4");
    // Points 0 keeps the frame's font size and changes only its colours.
    colour(m_Frame4, QColor(255, 192, 128), Qt::black, 0, false, false);
    m_quanw = widgets::named(new QLineEdit(m_Frame4), "quanw");
    m_quanw->setAlignment(Qt::AlignCenter);
    QFont qf = m_quanw->font();
    qf.setPointSize(12);
    qf.setBold(true);
    m_quanw->setFont(qf);
    QPalette qp = m_quanw->palette();
    qp.setColor(QPalette::Base, Qt::white);
    m_quanw->setPalette(qp);
    (new QHBoxLayout(m_Frame4))->addWidget(m_quanw);
    m_Command10 = widgets::named(new QPushButton(QStringLiteral("Stampa"), this), "Command10");
    // the two elements of the exit button array
    m_Cmdesc1 = widgets::named(
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), {}, this), "Cmdesc_1");
    m_Cmdesc0 = widgets::named(
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), {}, this),
        "Cmdesc_0");
    for (QPushButton* b : {m_Cmdok, m_Cmdesc1, m_Cmdesc0}) b->setIconSize(QSize(32, 32));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_Cmdok);
    buttons->addWidget(m_Frame4);
    buttons->addStretch();
    buttons->addWidget(m_Command10);
    buttons->addStretch();
    buttons->addWidget(m_Cmdesc1);
    buttons->addWidget(m_Cmdesc0);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(searches);
    layout->addWidget(m_flex1, 1);
    layout->addWidget(m_Frame1);
    layout->addLayout(buttons);
    resize(ui::twips(14805), ui::twips(7515));
    setTabOrder(m_ricw, m_Eanw);
    setTabOrder(m_Eanw, m_codw);

    using promotions::LineSearch;
    // Return in the code or EAN box runs an exact search. Return in the alphabetical box runs a
    // "contains" search, and every change to its text reruns the query from that text onwards.
    connect(m_codw, &QLineEdit::returnPressed, this,
            [this] { search(LineSearch::Code, m_codw->text()); });
    connect(m_Eanw, &QLineEdit::returnPressed, this,
            [this] { search(LineSearch::Ean, m_Eanw->text()); });
    connect(m_ricw, &QLineEdit::returnPressed, this,
            [this] { search(LineSearch::DescriptionContains, m_ricw->text()); });
    connect(m_ricw, &QLineEdit::textChanged, this,
            [this](const QString& t) { search(LineSearch::DescriptionFrom, t); });
    for (QLineEdit* box : {m_codw, m_ricw})
        ui::onKey(box, [this](int key) {
            if (key != Qt::Key_Down) return false;
            m_flex1->setFocus();
            return true;
        });
    connect(m_flex1, &FlexGrid::rowClicked, this, &art19::rowClicked);
    // Up and Down in the grid move m_riga through moveRow and leave the quantity box as it is. The
    // grid's own handling of these keys is skipped.
    ui::onKey(m_flex1, [this](int key) {
        if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
        moveRow(key == Qt::Key_Down ? 1 : -1, false);
        return true;
    });
    // quantityLeft checks the box's text before the row changes, so a bad quantity is refused for
    // the row it was typed on. Example: on row 3, Down gives row 4 with an empty box and a
    // restarted edit.
    ui::onKey(m_quanw, [this](int key) {
        if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
        quantityLeft();
        moveRow(key == Qt::Key_Down ? 1 : -1, true);
        return true;
    });
    // typing only: the window's own emptying of the box stores nothing
    connect(m_quanw, &QLineEdit::textEdited, this, &art19::quantityTyped);
    connect(m_quanw, &QLineEdit::editingFinished, this, &art19::quantityLeft);
    onCommand(m_Cmdok, &art19::confirm);
    for (QPushButton* b : {m_Cmdesc1, m_Cmdesc0}) onCommand(b, &art19::unloadMe);
    onCommand(m_Command10, &art19::stampa2);
}

// Clears w_codart_ean and w_from_art before the first query, so the default listing starts from an
// empty context.
void art19::formLoad() {
    ModuleContext& c = ctx();
    m_key = {c.w_anno_promo, c.w_numero};
    m_data1 = c.w_data1.date();
    m_data2 = c.w_data2.date();
    c.w_codart_ean.clear();
    c.w_from_art.clear();
    run(promotions::lineQuery(m_key, promotions::LineSearch::Default));

    m_deslisw->setText(promotions::linesHeading(m_key.numero, m_data1, m_data2));
    ui::fitText(m_deslisw);
    // The count box stays empty when the promotion has no lines, rather than showing 0.
    m_nrartw->setText(m_flex1->dataRows() > 0 ? QString::number(m_flex1->dataRows()) : QString());
    setWindowTitle("Gestione Promozioni  " + QString::number(c.w_promo_nuova) + " " +
                   c.w_dsccliente.str() + " " + QString::number(clock_::today().year()));
    m_Frame1->hide();
    // screen() can be null while the window is not yet placed on a screen.
    if (const QScreen* s = screen()) forms::centre(this, s->availableGeometry());
    m_ricw->setFocus();
}

// Paints all three search boxes back to their plain colour.
void art19::chiaro() {
    for (QLineEdit* box : {m_ricw, m_codw, m_Eanw}) ui::paint(box);
}

// Sets widths for the first 16 columns, or fewer if the grid has fewer, and then widens the window
// so the columns can be seen.
void art19::vedo() {
    static const int widths[] = {300, 500,  1000, 1600, 4300, 500, 900, 1200,
                                 500, 1200, 900,  2800, 800,  800, 600, 1800};
    for (int c = 0; c < 16 && c < m_flex1->columnCount(); ++c)
        m_flex1->setColumnWidthTwips(c, widths[c]);
    ui::widenToShowColumns(this, m_flex1);
}

// Leaves the query's parts in the shared context, as creo_off does for the order. A failed query
// shows its error and leaves an empty grid, and so does having no database.
void art19::run(const promotions::LineQuery& q) {
    ModuleContext& c = ctx();
    c.w_select = q.select;
    c.w_where = q.where;
    c.w_order = q.order;
    QString err;
    QVector<QSqlRecord> records;
    if (const auto d = db::mainOrTell()) records = d->all(q.text(), q.params, &err);
    if (!err.isEmpty()) msg::show(err, msg::Icon::Critical);

    QVector<QVariantList> rows;
    m_ids.clear();
    m_printRows.clear();
    // One entry in m_printRows and m_ids per record, in the grid's order, so that grid row r
    // belongs to m_ids[r-1].
    for (const QSqlRecord& r : records) {
        m_printRows << promotions::OfferRow{r.value("Cod_Int"),     r.value("Ean"),
                                            r.value("Descrizione"), r.value("Costo"),
                                            r.value("PrzVen"),      r.value("Marg")};
        QVariantList values;
        // Grid column 0 is not taken from the record: column i gets record field i-1. For example,
        // column 1 shows field 0.
        for (int i = 1; i < promotions::LineColumns; ++i) values << r.value(i - 1);
        rows << values;
        m_ids << r.value("id").toLongLong();
    }
    QStringList names;
    for (int i = 0; i < promotions::LineColumns; ++i) names << promotions::lineColumnName(i);
    m_flex1->fill(names, rows, &promotions::lineCellText);
    // Grid rows start at 1, below the header row. Because values start at column 1, column MargVen
    // is read from index MargVen - 1.
    for (int r = 1; r <= rows.size(); ++r) {
        const QVariant ric = rows[r - 1].value(promotions::MargVen - 1);
        switch (promotions::marginColour(ric)) {
            case promotions::MarginColour::Yellow:
                m_flex1->setCellBackground(r, promotions::MargVen, QColor(255, 255, 0));
                break;
            case promotions::MarginColour::Red:
                m_flex1->setCellBackground(r, promotions::MargVen, QColor(255, 0, 0));
                break;
            case promotions::MarginColour::None:
                break;
        }
    }
    vedo();
    // the rows are new: a quantity waits for a row to be chosen again
    m_riga = 0;
    m_quantityEdit.restart();
    m_quanw->clear();
}

// Every search sets w_from_art to "locmo" before its query.
void art19::search(promotions::LineSearch s, const QString& text) {
    ctx().w_from_art = QStringLiteral("locmo");
    run(promotions::lineQuery(m_key, s, text));
}

void art19::searchBoxClicked(QLineEdit* box) {
    chiaro();
    ui::paint(box, ui::kYellow);
}

// A new row starts a new edit: the next typed quantity is measured against what this line holds
// now.
void art19::rowClicked(int r) {
    m_riga = r;
    m_quantityEdit.restart();
    m_quanw->clear();
    m_quanw->setFocus();
}

// A move past either end is ignored. For example, Up on row 1 gives 0 and nothing happens. With
// emptyBox the quantity box is cleared and the edit restarted, as for a click.
void art19::moveRow(int delta, bool emptyBox) {
    const int next = m_riga + delta;
    if (next < 1 || next > m_flex1->dataRows()) return;
    m_riga = next;
    m_flex1->setCurrentGridRow(m_riga);
    if (!emptyBox) return;
    m_quantityEdit.restart();
    m_quanw->clear();
}

// Every keystroke stores the whole text of the box. heldBefore is handed the line's current value
// before this keystroke is stored, so m_quantityEdit can know what the line held when the edit
// began.
void art19::quantityTyped(const QString& text) {
    if (m_riga < 1 || m_riga > m_ids.size()) return;
    const auto d = db::mainOrTell();
    if (!d) return;
    const qint64 id = m_ids[m_riga - 1];
    m_quantityEdit.heldBefore(id, [&] { return promotions::readSel(*d, id); });
    // Too many packs: the text is refused before it is stored.
    if (priceorder::typedQuantity(text).kind == priceorder::TypedQuantity::Kind::TooMany) {
        refuseQuantity(orders::tooManyPacksMessage(), msg::Icon::Critical);
        return;
    }
    QString err;
    promotions::storeTypedSel(*d, id, text, &err);
    if (!err.isEmpty()) msg::show(err, msg::Icon::Critical);
    m_flex1->setCell(m_riga, promotions::Qta, text);
    m_flex1->repaint();
}

// Refuses only when a row is highlighted and the text is neither blank nor a number. An empty box
// passes, and "12a" is refused.
void art19::quantityLeft() {
    const QString text = m_quanw->text();
    if (m_riga < 1 || m_riga > m_ids.size() || text.trimmed().isEmpty() || num::typedNumber(text))
        return;
    refuseQuantity(num::notANumberMessage(text), msg::Icon::None);
}

// Leaving typing in the form also checks the quantity box, as leaving the box does.
void art19::leaveTyping() {
    Form::leaveTyping();
    quantityLeft();
}

void art19::refuseQuantity(const QString& message, msg::Icon icon) {
    // Told once the key or click is over: a box shown in the middle of it takes the focus from the
    // quantity box, which is then left a second time with the refused text. The box is then handed
    // out anew on the line it was typed for, empty, so that the next digit begins a new quantity.
    const qint64 id = m_ids[m_riga - 1];
    ui::leaveTelling(
        [&] {
            if (const auto d = db::mainOrTell()) putBackQuantity(*d, message, icon);
        },
        this,
        [this, id] {
            // The row is found again by id because a query in the meantime may have moved or
            // dropped it. indexOf gives -1 for a missing id, so row is 0 and nothing is done.
            const int row = int(m_ids.indexOf(id)) + 1;
            if (row < 1) return;  // no longer listed
            m_flex1->setCurrentGridRow(row);
            rowClicked(row);
        });
}

void art19::putBackQuantity(const platform::Database& d, const QString& message, msg::Icon icon) {
    // the earlier keystrokes of this edit were stored: the line gets back what it held before the
    // message waits for the clerk
    const qint64 id = m_ids[m_riga - 1];
    const std::optional<double> before =
        m_quantityEdit.heldBefore(id, [&] { return promotions::readSel(d, id); });
    QString err;
    // The old value is written back before the message waits for the clerk. If the write fails,
    // the box and grid keep the refused text and only the error follows.
    const bool putBack = promotions::setSel(d, id, before, &err);
    msg::show(message, icon);
    if (!putBack) {
        if (!err.isEmpty()) msg::show(err, msg::Icon::Critical);
        return;
    }
    // A line that held no quantity gets an empty box and cell.
    const QString shown = before ? num::str(*before) : QString();
    m_quanw->setText(shown);
    m_flex1->setCell(m_riga, promotions::Qta, shown);
    m_flex1->repaint();
}

void art19::confirm() {
    if (!msg::askYesNo(
            QStringLiteral("Attenzione  !!  Sei sicuro di voler confermare questo Ordine ?"),
            QStringLiteral("Conferma articoli in offerta"), msg::Icon::Critical, 2))
        return;
    ctx().w_codart_ean.clear();
    ctx().w_from_art = QStringLiteral("locmo");
    // the lines that would be ordered: this promotion's, with a quantity and an EAN
    run(promotions::lineQuery(m_key, promotions::LineSearch::OrderCheck));
    // The order-check query found no line with a quantity and an EAN, so nothing is written.
    if (m_flex1->dataRows() == 0) {
        msg::show(QStringLiteral("ATTENZIONE !!! Non è stata fatta nessuna selezione !!!"),
                  msg::Icon::Information);
        return;
    }
    // True from creo_off closes this window.
    if (creo_off()) unloadMe();
}

bool art19::creo_off() {
    QString err;
    const auto d = db::mainOrTell();
    if (!d) return false;
    ModuleContext& c = ctx();
    promotions::OrderRequest r;
    r.promotion = m_key;
    r.anno = c.w_anno;
    r.dsccliente = c.w_dsccliente.str();
    // the store's, not those of an order opened before
    r.cliente = c.storeCodcliente;
    r.codlis = c.storeListino.str();
    r.today = clock_::today();
    const promotions::OrderResult res = promotions::orderFromPromotion(*d, r);
    using Status = promotions::OrderResult::Status;
    switch (res.status) {
        // No numerator: after the message, true is returned as for a written order, so confirm
        // still closes the window.
        case Status::NoNumerator:
            msg::show(orders::noNumeratorText(QStringLiteral("della promozione")),
                      msg::Icon::Critical);
            return true;
        case Status::NothingToOrder:
            msg::show(QStringLiteral("ATTENZIONE !!! Nessuna riga con quantità ha l'articolo in "
                                     "anagrafica: l'ordine non è stato creato.\n") +
                          skippedList(res.skipped),
                      msg::Icon::Information);
            return false;
        case Status::Failed:
            msg::show(res.error, msg::Icon::Critical);
            return false;
        case Status::Written:
            break;
    }
    // The order was written, but lines whose article is not on file were left out, and the clerk
    // is told which.
    if (!res.skipped.isEmpty())
        msg::show(QStringLiteral("ATTENZIONE !!! Articoli non presenti in anagrafica, righe non "
                                 "ordinate:\n") +
                      skippedList(res.skipped),
                  msg::Icon::Information);

    // Leaves the new order in the context for ord02. The line count is held to 32767, so 40000
    // lines give 32767. w_where selects this promotion's lines with a quantity (sel > 0) by m_key,
    // not by the new order's key.
    c.w_anno = res.key.anno;
    c.w_numero = res.key.numero;
    c.w_data = QDateTime(r.today, QTime(0, 0));
    c.w_ultimariga = qint16(qMin(res.lines, 32767));
    c.w_codart = res.lastCode;
    c.w_from_art = QStringLiteral("locmo");
    c.w_select = QStringLiteral("SELECT * FROM locmo");
    c.w_where = QStringLiteral(" WHERE bnumer= %1 and bannoc = %2 and sel > 0 ")
                    .arg(m_key.numero)
                    .arg(m_key.anno);
    c.w_order = QStringLiteral(" ORDER BY [bnumer],[bns]");
    // Closes this window and the promotion list art16t, then opens ord02.
    unloadMe();
    forms::unload<art16t>();
    forms::showWindow(QStringLiteral("ord02"));
    return true;
}

// Prints m_printRows, which holds the rows of the last query run, so a search narrows the print as
// well as the grid.
void art19::stampa2() {
    QString err;
    const auto d = db::mainOrTell();
    if (!d) return;
    const promotions::OfferHeading h{m_key.numero, m_data1, m_data2, ctx().w_dsccliente.str(),
                                     clock_::today()};
    platform::PrintJob job(QStringLiteral("Offerta speciale"));
    platform::PrintOutcome outcome;
    if (!promotions::printOffer(*d, h, m_printRows, job, &outcome, &err)) {
        msg::show(err, msg::Icon::Critical);
        return;
    }
    ui::tellPrintOutcome(outcome);
}
