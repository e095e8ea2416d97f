#include "promotions/ui/art16t.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/context.h"
#include "common/dates.h"
#include "common/db.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"
#include "promotions/ui/art19.h"
#include "promotions/ui/flexgrid.h"

namespace {
const QColor kGrey{0xE0, 0xE0, 0xE0};
const QColor kLightGreen{0x80, 0xFF, 0x80};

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
        ui::onKey(box, [this, box](int key) {
            if (!isEnterKey(key)) return false;
            dateEnter(box);
            return true;
        });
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

    connect(m_flex1, &FlexGrid::rowClicked, this, &art16t::rowClicked);
    connect(m_Command2, &QPushButton::clicked, this, &art16t::visualizza);
    connect(m_Command6, &QPushButton::clicked, this, &art16t::unloadMe);
}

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
    static const int widths[] = {250, 800, 1000, 1500, 1500, 5500};
    for (int c = 0; c < 6 && c < m_flex1->columnCount(); ++c)
        m_flex1->setColumnWidthTwips(c, widths[c]);
}

void art16t::elabora() {
    QString err;
    QVector<promotions::Header> list;
    if (const auto d = db::main(&err)) list = promotions::headers(*d, promotions::Kinds::All, &err);
    if (!err.isEmpty()) msg::show(err, msg::Icon::Critical);

    const auto opt = [](const auto& v) { return v ? QVariant(*v) : QVariant(); };
    QVector<QVariantList> rows;
    for (const promotions::Header& h : list)
        rows << QVariantList{h.anno,   h.numero,          h.data1,
                             h.data2,  opt(h.dsccliente), opt(h.codutente),
                             h.dataor, opt(h.cliente),    opt(h.tipo)};
    m_flex1->fill({"", "Anno", "Numero", "Sell_OutI", "Sell_outF", "Descrizione", "codutente",
                   "dataor", "cliente", "tipo"},
                  rows, [](int, const QVariant& v) {
                      if (v.typeId() == QMetaType::QDate) return dates::formatDmy(v.toDate());
                      return v.isNull() ? QString() : v.toString();
                  });
    vedo();
    m_chosen.reset();
    chooseRow(1);
}

void art16t::chooseRow(int r) {
    if (r < 1 || r > m_flex1->dataRows()) return;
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
    if (!m_chosen) return;
    ctx().w_anno_promo = m_chosen->anno;
    ctx().w_numero = m_chosen->numero;
}

void art16t::dateFocused(QLineEdit* box) {
    chiaro();
    ui::paint(box, kLightGreen);
}

void art16t::complete(QLineEdit* box) {
    ModuleContext& c = ctx();
    c.w_data_in = box->text();
    if (controllo_data())
        box->setText(c.w_data_out.trimmed());
    else
        msg::show(QString::fromUtf8(kDataNonCorretta), msg::Icon::Information);
}

void art16t::dateChanged(QLineEdit* box) {
    // four digits are a day and a month; four characters with a separator are a date being typed
    const QString t = box->text();
    if (t.size() != 4) return;
    for (const QChar ch : t)
        if (!ch.isDigit()) return;
    complete(box);
}

void art16t::dateEnter(QLineEdit* box) {
    ctx().w_data_in = QString();
    if (!box->text().isEmpty()) complete(box);
}

void art16t::visualizza() {
    ModuleContext& c = ctx();
    for (QLineEdit* box : {m_data1w, m_data2w}) {
        if (!box->text().isEmpty()) complete(box);
        c.w_data_in = QString();
    }
    const std::pair<QLineEdit*, const char*> checks[] = {
        {m_data1w, "La data iniziale inserita non è corretta !!!"},
        {m_data2w, "La data finale inserita non è corretta !!!"}};
    for (const auto& [box, message] : checks) {
        if (box->text().isEmpty()) continue;
        const QDate d = dates::parseDmy(box->text().trimmed());
        if (!d.isValid()) {
            msg::show(QString::fromUtf8(message), msg::Icon::Information);
            return;
        }
        (box == m_data1w ? c.w_data1 : c.w_data2) = QDateTime(d, QTime(0, 0));
    }
    if (!m_chosen) return;
    c.w_anno_promo = m_chosen->anno;
    c.w_numero = m_chosen->numero;
    // an open lines window shows the promotion it loaded: another one loads it again
    if (art19* lines = forms::instance<art19>(); lines && !(lines->key() == *m_chosen))
        lines->unloadMe();
    forms::show<art19>();
}
