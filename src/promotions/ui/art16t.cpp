/*
 * A window that lists the promotion headers, runs the grid and fixed-position imports, and opens
 * the lines window (art19) for a chosen promotion. Choosing a grid row sets m_chosen and fills the
 * two validity-date boxes. The date boxes complete and check what is typed through the module
 * context (w_data_in, w_data_out) and controllo_data. An import replaces the stored promotions,
 * records its last line's details in the module context and lists the headers again in the import
 * column layout. "Visualizza " checks the dates, stores them and the chosen promotion in the
 * context, and shows art19, first closing it if it holds another promotion.
 */
#include "promotions/ui/art16t.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/context.h"
#include "common/dates.h"
#include "common/db.h"
#include "common/ui/filedialog.h"
#include "common/ui/msgbox.h"
#include "common/ui/ui.h"
#include "common/ui/widgets.h"
#include "platform/paths.h"
#include "platform/reasons.h"
#include "platform/settings.h"
#include "promotions/fixedimport.h"
#include "promotions/gridimport.h"
#include "promotions/ui/art19.h"
#include "promotions/ui/flexgrid.h"

namespace {
// Grey marks an idle date box and light green the focused one; chiaro puts both back to grey.
const QColor kGrey{0xE0, 0xE0, 0xE0};
const QColor kLightGreen{0x80, 0xFF, 0x80};

// The whole of an import file; false (a message has said why) when it cannot be read.
bool readWhole(const QString& path, QByteArray* content) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        *content = f.readAll();
        // The error is checked after readAll, so a read that breaks off counts as a failure; a
        // file that fails to open falls through to the same message.
        if (f.error() == QFileDevice::NoError) return true;
    }
    msg::show(QStringLiteral("Impossibile leggere il file %1: %2")
                  .arg(QDir::toNativeSeparators(path), platform::reason::file(f)),
              msg::Icon::Critical);
    return false;
}

bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// A date cell of the list as the date boxes show it; an empty cell gives an empty box.
QString boxDate(const QString& cell) { return dates::formatDmy(dates::parseDmy(cell.trimmed())); }
}  // namespace

art16t::art16t(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Gestione Articoli"));

    m_Label1 =
        widgets::named(new QLabel(QStringLiteral("Gestione articoli in offerta"), this), "Label1");
    QFont titleFont = m_Label1->font();
    titleFont.setPointSize(18);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    m_Label1->setFont(titleFont);
    m_Label1->setAutoFillBackground(true);
    QPalette titlePalette = m_Label1->palette();
    titlePalette.setColor(QPalette::Window, QColor(255, 224, 192));
    titlePalette.setColor(QPalette::WindowText, Qt::blue);
    m_Label1->setPalette(titlePalette);

    m_Frame3 = widgets::named(new QGroupBox(QStringLiteral("Tipo offerta"), this), "Frame3");
    // the list of offer types has no source: the one text it ever holds
    m_DBCombo1 = widgets::named(new QComboBox(m_Frame3), "DBCombo1");
    m_DBCombo1->addItem(QStringLiteral("OFFERTE PROMOZIONALI"));
    (new QHBoxLayout(m_Frame3))->addWidget(m_DBCombo1);

    m_Frame2 = widgets::named(new QGroupBox(QStringLiteral("Tipo Selezione"), this), "Frame2");
    m_rupa = widgets::named(new QRadioButton(QStringLiteral("Da Volantino "), m_Frame2), "rupa");
    m_griglia =
        widgets::named(new QRadioButton(QStringLiteral("Da Griglia "), m_Frame2), "griglia");
    auto* options = new QHBoxLayout(m_Frame2);
    options->addWidget(m_rupa);
    options->addWidget(m_griglia);

    m_flex1 = widgets::named(new FlexGrid(this), "flex1");
    m_ProgressBar1 = widgets::named(new QProgressBar(this), "ProgressBar1");
    // it lies over the list: shown only while an import runs
    m_ProgressBar1->hide();

    m_Frame4 = widgets::named(new QGroupBox(QStringLiteral("Codice Cedi"), this), "Frame4");
    m_codcliw = widgets::named(new QLineEdit(m_Frame4), "codcliw");
    ui::paint(m_codcliw, kGrey);
    (new QHBoxLayout(m_Frame4))->addWidget(m_codcliw);

    m_Frame1 =
        widgets::named(new QGroupBox(QStringLiteral("Date validità Sell-out"), this), "Frame1");
    m_data1w = widgets::named(new QLineEdit(m_Frame1), "data1w");
    m_data2w = widgets::named(new QLineEdit(m_Frame1), "data2w");
    auto* dateGrid = new QGridLayout(m_Frame1);
    dateGrid->addWidget(
        widgets::named(new QLabel(QStringLiteral("Data inizio offerta"), m_Frame1), "Label4"), 0,
        0);
    dateGrid->addWidget(
        widgets::named(new QLabel(QStringLiteral("Data fine offerta"), m_Frame1), "Label2"), 0, 1);
    dateGrid->addWidget(m_data1w, 1, 0);
    dateGrid->addWidget(m_data2w, 1, 1);
    for (QLineEdit* box : {m_data1w, m_data2w}) {
        QFont f = box->font();
        f.setPointSize(12);
        f.setBold(true);
        box->setFont(f);
        QPalette p = box->palette();
        p.setColor(QPalette::Text, Qt::blue);
        box->setPalette(p);
        ui::paint(box, kGrey);
        ui::onFocusIn(box, [this, box] { dateFocused(box); });
        // Only Return and Enter are taken; any other key returns false and reaches the box as
        // usual.
        ui::onKey(box, [this, box](int key) {
            if (!isEnterKey(key)) return false;
            dateEnter(box);
            return true;
        });
        // Every edit passes through dateChanged, which acts only on exactly four digits.
        connect(box, &QLineEdit::textChanged, this, [this, box] { dateChanged(box); });
    }
    m_Frame5 = widgets::named(new QGroupBox(this), "Frame5");

    m_Command2 =
        widgets::named(new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                       QStringLiteral("Visualizza "), this),
                       "Command2");
    m_Command6 = widgets::named(new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                                QStringLiteral("Uscita"), this),
                                "Command6");
    for (QPushButton* b : {m_Command2, m_Command6}) b->setIconSize(QSize(32, 32));

    auto* choices = new QHBoxLayout;
    choices->addWidget(m_Frame3, 55);
    choices->addWidget(m_Frame2, 43);
    auto* lower = new QHBoxLayout;
    lower->addWidget(m_Frame4, 20);
    lower->addWidget(m_Frame1, 55);
    lower->addWidget(m_Frame5, 20);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_Command2);
    buttons->addStretch();
    buttons->addWidget(m_Command6);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Label1);
    layout->addLayout(choices);
    layout->addWidget(m_flex1, 1);
    layout->addWidget(m_ProgressBar1);
    layout->addLayout(lower);
    layout->addLayout(buttons);
    resize(ui::twips(10005), ui::twips(7515));

    // Grid data rows count from 1, with row 0 the fixed one, hence the + 1 for the model's 0-based
    // row.
    ui::onRowChosen(m_flex1, [this](const QModelIndex& row) { rowClicked(row.row() + 1); });
    // Clicking the grid option starts the grid import at once, with no further button.
    connect(m_griglia, &QRadioButton::clicked, this, &art16t::elaborag);
    connect(m_Command2, &QPushButton::clicked, this, &art16t::visualizza);
    connect(m_Command6, &QPushButton::clicked, this, &art16t::unloadMe);
}

// Clears the context's dates and text, takes the offer type that the fixed import later receives
// as w_str352, and lists every header.
void art16t::formLoad() {
    ModuleContext& c = ctx();
    c.w_data1 = QDateTime();
    c.w_data2 = QDateTime();
    c.w_riga45 = QString();
    c.w_str352 = m_DBCombo1->currentText();
    m_rupa->setChecked(true);
    elabora();
}

void art16t::chiaro() {
    ui::paint(m_data1w, kGrey);
    ui::paint(m_data2w, kGrey);
}

void art16t::vedo() {
    // Widths in twips for the first six columns; column 0 is the grid's fixed column.
    static const int widths[] = {250, 800, 1000, 1500, 1500, 5500};
    for (int c = 0; c < 6 && c < m_flex1->columnCount(); ++c)
        m_flex1->setColumnWidthTwips(c, widths[c]);
    // the columns drawn without a width take what their texts need
    for (int c = 6; c < m_flex1->columnCount(); ++c) m_flex1->resizeColumnToContents(c);
    ui::widenToShowColumns(this, m_flex1);
}

void art16t::elabora() {
    QString err;
    QVector<promotions::Header> list;
    if (const auto d = db::mainOrTell())
        list = promotions::headers(*d, promotions::Kinds::All, &err);
    if (!err.isEmpty()) msg::show(err, msg::Icon::Critical);
    showHeaders(list, Columns::List);
}

void art16t::showHeaders(const QVector<promotions::Header>& list, Columns columns) {
    // Absent optional fields become null QVariants, which the cell formatter shows as empty.
    const auto opt = [](const auto& v) { return v ? QVariant(*v) : QVariant(); };
    QVector<QVariantList> rows;
    for (const promotions::Header& h : list) {
        // The two layouts differ only in where the description stands: after the dates in the
        // list, after cliente after an import. The names below follow the same order.
        if (columns == Columns::List)
            rows << QVariantList{h.anno,   h.numero,          h.data1,
                                 h.data2,  opt(h.dsccliente), opt(h.codutente),
                                 h.dataor, opt(h.cliente),    opt(h.tipo)};
        else
            rows << QVariantList{h.anno,         h.numero,          h.data1,
                                 h.data2,        opt(h.codutente),  h.dataor,
                                 opt(h.cliente), opt(h.dsccliente), opt(h.tipo)};
    }
    const QStringList names =
        columns == Columns::List
            ? QStringList{"",          "Anno",   "Numero",  "Sell_OutI", "Sell_outF", "Descrizione",
                          "codutente", "dataor", "cliente", "tipo"}
            : QStringList{"",          "Anno",   "Numero",  "DataInz",    "DataFin",
                          "codutente", "dataor", "cliente", "dsccliente", "tipo"};
    // listing chooses the first row for "Visualizza " but hands no promotion over yet
    const QScopedValueRollback listing(m_listing, true);
    // Dates are written by formatDmy, which boxDate later parses back with parseDmy when a row is
    // chosen.
    m_flex1->fill(names, rows, [](int, const QVariant& v) {
        if (v.typeId() == QMetaType::QDate) return dates::formatDmy(v.toDate());
        return v.isNull() ? QString() : v.toString();
    });
    m_flex1->show();
    vedo();
    // Reset before choosing row 1, so an empty list leaves no promotion chosen, because chooseRow
    // does nothing when there are no rows.
    m_chosen.reset();
    chooseRow(1);
}

void art16t::showImported(promotions::Kinds kinds) {
    // Closes any open lines window, whose lines the import has just replaced.
    forms::unload<art19>();
    QString err;
    QVector<promotions::Header> list;
    if (const auto d = db::mainOrTell()) list = promotions::headers(*d, kinds, &err);
    if (!err.isEmpty()) msg::show(err, msg::Icon::Critical);
    showHeaders(list, Columns::Import);
}

void art16t::elaborag() {
    const QString path = filedialog::openFile(this, QStringLiteral("Promozioni da griglia"),
                                              platform::paths::root());
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    QByteArray content;
    if (!readWhole(path, &content)) return;
    // The file is parsed before the question; its skipped rows are reported only after a
    // successful import.
    const promotions::GridFile file = promotions::readGridFile(content);
    if (!msg::askYesNo(QStringLiteral("Le promozioni da griglia e le righe di tutte le promozioni, "
                                      "con le quantità inserite, saranno sostituite da quelle del "
                                      "file\n%1\nContinuare ?")
                           .arg(QDir::toNativeSeparators(path)),
                       QStringLiteral("Promozioni da griglia"), msg::Icon::Question, 2))
        return;
    QString err;
    const auto d = db::mainOrTell();
    if (!d) return;
    const promotions::GridImport r = promotions::importGrid(*d, file);
    // On failure only the message is shown; the context and the list stay as they were.
    if (!r.ok) {
        msg::show(r.error, msg::Icon::Critical);
        return;
    }
    ModuleContext& c = ctx();
    c.w_codcliente = 1;
    // The context is updated only when some line was imported.
    if (r.last) {
        c.w_anno_promo = r.last->anno;
        c.w_numero = r.last->numero;
        c.w_ean = r.last->ean;
        c.w_iva = r.lastIva;
        c.w_codart = r.lastCode;
        // The line number is capped to fit a qint16, so 40000 becomes 32767.
        c.w_ultimariga = qint16(qMin(r.lastBns, 32767));
        c.w_promo_nuova = 1;
    }
    showImported(promotions::Kinds::GridOnly);
    if (!file.skipped.isEmpty()) {
        QStringList numbers;
        for (const int n : file.skipped) numbers << QString::number(n);
        // r.lines counts the lines written; the file's row numbers of the rejected rows are listed
        // joined by commas.
        msg::show(QStringLiteral("Righe importate: %1. Righe scartate perché anno, numero o prezzo "
                                 "non sono numeri: %2 (righe del file %3).")
                      .arg(r.lines)
                      .arg(file.skipped.size())
                      .arg(numbers.join(", ")),
                  msg::Icon::Information);
    }
}

// Returns false after showing a message whenever the articles database, the file or the main
// database is unavailable, or the import fails.
bool art16t::elabora_ravo(const QString& path) {
    QString err;
    // The supplier-code article database comes from its own setting, separate from the main
    // database.
    const auto articles =
        db::fromSetting(platform::Key::PromotionsArticlesDb,
                        QStringLiteral("database articoli per codice fornitore"), &err);
    if (!articles) {
        msg::show(err, msg::Icon::Critical);
        return false;
    }
    QByteArray content;
    if (!readWhole(path, &content)) return false;
    const auto d = db::mainOrTell();
    if (!d) return false;
    const promotions::FixedFile file = promotions::readFixedFile(content);
    m_codcliw->setText(QString::number(promotions::storeCode(*d)));
    // repaint rather than update, because the import that follows runs within this call and no
    // paint event would be handled before it ends.
    m_codcliw->repaint();
    // The import's callback moves the bar from 0 to kProgressMaximum.
    m_ProgressBar1->setRange(0, promotions::kProgressMaximum);
    m_ProgressBar1->setValue(0);
    m_ProgressBar1->show();
    QElapsedTimer painted;
    painted.start();
    ModuleContext& c = ctx();
    const promotions::FixedImport r = promotions::importFixed(
        *d, *articles, file, {c.w_anno, c.w_str352, clock_::today()}, [&](int value) {
            m_ProgressBar1->setValue(value);
            // the bar moves while the import runs; the user's input waits for its end
            if (painted.elapsed() >= 50) {
                msg::paintDuringAction();
                painted.restart();
            }
        });
    m_ProgressBar1->hide();
    if (!r.ok) {
        msg::show(r.error, msg::Icon::Critical);
        return false;
    }
    c.w_codcliente = 1;
    if (r.last) {
        c.w_anno_promo = r.anno;
        // The fixed-position import always records its promotion as number 1 of the import's year.
        c.w_numero = 1;
        c.w_ean = r.last->ean;
        c.w_iva = r.last->iva;
        c.w_codart = r.lastCode;
        c.w_riga45 = r.lastDesfor;
        // Capped like the grid import's line number to fit a qint16.
        c.w_ultimariga = qint16(qMin(r.lines, 32767));
        c.w_promo_nuova = 1;
    }
    showImported(promotions::Kinds::All);
    return true;
}

void art16t::tipoOfferta(const QString& path) {
    // An empty offer type stops before any file is read or anything is imported.
    if (m_DBCombo1->currentText().trimmed().isEmpty()) {
        msg::show(QStringLiteral("ATTENZIONE !!! Occorre selezionare il tipo offerta"),
                  msg::Icon::Information);
        m_DBCombo1->setFocus();
        return;
    }
    elabora_ravo(path);
}

void art16t::chooseRow(int r) {
    // Rows out of range are ignored, which leaves m_chosen and the boxes as they were.
    if (r < 1 || r > m_flex1->dataRows()) return;
    // Columns 1 and 2 are Anno and Numero in both layouts, as are the dates in columns 3 and 4.
    m_chosen = promotions::PromotionKey{m_flex1->cell(r, 1).toInt(), m_flex1->cell(r, 2).toInt()};
    m_flex1->setCurrentGridRow(r);
    m_data1w->setText(boxDate(m_flex1->cell(r, 3)));
    m_data1w->repaint();
    m_data2w->setText(boxDate(m_flex1->cell(r, 4)));
    m_data2w->repaint();
}

void art16t::rowClicked(int r) {
    if (r < 1) return;
    chooseRow(r);
    // While the list is being filled, only the boxes and m_chosen change; the context changes only
    // on a real choice.
    if (!m_chosen || m_listing) return;
    ctx().w_anno_promo = m_chosen->anno;
    ctx().w_numero = m_chosen->numero;
}

void art16t::dateFocused(QLineEdit* box) {
    chiaro();
    ui::paint(box, kLightGreen);
    // typed digits replace the date, whether the box was entered by Tab or by a click (whose
    // press would place the cursor after a selection made now)
    QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
}

void art16t::complete(QLineEdit* box) {
    ModuleContext& c = ctx();
    // controllo_data reads the typed text from w_data_in. On success the box takes w_data_out
    // trimmed; otherwise the typed text stays and a message is shown.
    c.w_data_in = box->text();
    if (controllo_data())
        box->setText(c.w_data_out.trimmed());
    else
        msg::show(QString::fromUtf8(kDataNonCorretta), msg::Icon::Information);
}

void art16t::dateChanged(QLineEdit* box) {
    // four digits are a day and a month; four characters with a separator are a date being typed
    const QString t = box->text();
    // "0103" is completed at once, while "1/03" or "010" waits for more typing.
    if (t.size() != 4) return;
    for (const QChar ch : t)
        if (!ch.isDigit()) return;
    complete(box);
}

void art16t::dateEnter(QLineEdit* box) {
    // w_data_in is cleared even when the box is empty and nothing is completed.
    ctx().w_data_in = QString();
    if (!box->text().isEmpty()) complete(box);
}

void art16t::visualizza() {
    ModuleContext& c = ctx();
    // Each non-empty box is completed first; w_data_in is cleared after each box so the second
    // starts clean.
    for (QLineEdit* box : {m_data1w, m_data2w}) {
        if (!box->text().isEmpty()) complete(box);
        c.w_data_in = QString();
    }
    const std::pair<QLineEdit*, const char*> checks[] = {
        {m_data1w, "La data iniziale inserita non è corretta !!!"},
        {m_data2w, "La data finale inserita non è corretta !!!"}};
    for (const auto& [box, message] : checks) {
        // An empty box leaves its context date as it was.
        if (box->text().isEmpty()) continue;
        const QDate d = dates::parseDmy(box->text().trimmed());
        // The first invalid box stops everything, though the start date may already have been
        // stored by then.
        if (!d.isValid()) {
            msg::show(QString::fromUtf8(message), msg::Icon::Information);
            return;
        }
        (box == m_data1w ? c.w_data1 : c.w_data2) = QDateTime(d, QTime(0, 0));
    }
    // The dates are checked before this, so a missing promotion is reported only when both dates
    // are valid or empty.
    if (!m_chosen) {
        msg::show(QString::fromUtf8(kNoPromotion), msg::Icon::Information);
        return;
    }
    c.w_anno_promo = m_chosen->anno;
    c.w_numero = m_chosen->numero;
    // an open lines window shows the promotion it loaded: another one loads it again
    if (art19* lines = forms::instance<art19>(); lines && !(lines->key() == *m_chosen))
        lines->unloadMe();
    // Shows the lines window, which loads the promotion from w_anno_promo and w_numero when it
    // opens anew.
    forms::show<art19>();
}
