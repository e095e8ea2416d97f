/*
 * Edits the store's own record, the `clienti` row with `codcliente = 1`. formLoad fills the
 * price-list combo and calls anagr, which empties the boxes, resets their colours and shows the
 * row through showStoreRow. registra checks the name and CEDI code, packs the boxes and several
 * context fields into a StoreWrite, saves it, then closes this window and shows the main window
 * afresh. The terminal, FTP kind, price list and payment code live in the context (`w_terminale`,
 * `w_tipoftp`, `w_listino`, `w_codpagamento`), not in boxes. Radio and combo handlers set them and
 * the save reads them back, so those handlers must run whenever a row is shown.
 */
#include "shell/ui/cli01.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QStyle>
#include <QVBoxLayout>

#include "common/context.h"
#include "common/db.h"
#include "common/numbers.h"
#include "common/schema.h"
#include "common/ui/msgbox.h"
#include "common/ui/ui.h"
#include "shell/secret.h"
#include "shell/store_context.h"
#include "shell/store_record.h"
#include "shell/ui/main.h"
#include "shell/ui/sed02.h"

namespace {
// One row per data-transfer terminal: the radio's object name, its caption, and the code that is
// stored in `w_terminale` and matched against the record's terminal. The constructor and
// showStoreRow pair these rows by index with their own arrays of the six radio members, so all
// three orders must stay the same.
struct TerminalOption {
    const char* name;
    const char* caption;
    const char* code;
};
const TerminalOption kTerminalOptions[] = {
    {"dlwce", "Datalogic WCE", "DLWCE"},    {"pdt3100", "Symbol PDT 3100", "PDT3100"},
    {"eco486", "Meteor Eco-486", "ECO486"}, {"c8000", "CipherLab 8001", "C8000"},
    {"quelba", "Quelba", "QUELBA"},         {"dl764", "Datalogic 764", "DL764"},
};

QLabel* caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

// A text box's width limit: the one the window gives, else the field's width in the database.
int limitOf(int given, const char* field) {
    // A positive width given by the window wins. Zero or less falls back to the column width, so
    // `limitOf(0, "telefono1")` asks the schema for the width of `clienti.telefono1`.
    if (given > 0) return given;
    return schema::textWidth(QStringLiteral("clienti"), QString::fromLatin1(field));
}
}  // namespace

cli01::cli01(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("cli01"));
    setWindowTitle(QStringLiteral("Gestione Clienti"));
    // A plain widget paints its Window colour only when auto-fill is on, so both steps are needed
    // for the grey background.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(pal);
    setAutoFillBackground(true);

    // A width given here caps typing, for example 45 characters for the name. Boxes created
    // without a width keep Qt's default limit, because box ignores 0.
    m_desclw = box("desclw", 45);
    m_codfiw = box("codfiw", 35);
    m_pivaw = box("pivaw", 35);
    m_indirw = box("indirw");
    m_capw = box("capw");
    m_cittaw = box("cittaw", 20);
    m_provw = box("provw");
    m_Distriw = box("Distriw");
    m_naziow = box("naziow", 20);
    m_faxw = box("faxw");
    m_codclw = box("codclw");
    m_Riferw = box("Riferw", 80);
    m_cediw = box("cediw");
    m_postadw = box("postadw");
    // The phone boxes take their caps from the `clienti` column widths, so a box cannot hold more
    // than its column.
    m_tel1w = box("tel1w", limitOf(0, "telefono1"));
    m_tel2w = box("tel2w", limitOf(0, "telefono2"));
    m_postamw = box("postamw");
    m_serverw = box("serverw");
    m_passmw = box("passmw");
    m_passmw->setEchoMode(QLineEdit::Password);
    // The hidden box holds "1" or "0", written by the Jux and A,B,T handlers. registra turns it
    // into `cedi` with toInt, so an empty box is saved as 0.
    m_cediw->hide();
    QFont f = m_desclw->font();
    f.setPointSize(12);
    m_desclw->setFont(f);
    // The serif style hint lets Qt pick another serif font where Times New Roman is not installed.
    QFont bold(QStringLiteral("Times New Roman"));
    bold.setStyleHint(QFont::Serif);
    bold.setBold(true);
    bold.setPointSizeF(9.75);
    m_codfiw->setFont(bold);
    bold.setPointSize(12);
    m_pivaw->setFont(bold);
    m_codclw->setAlignment(Qt::AlignCenter);
    m_codclw->setFont(f);
    // pink until the first reset of the colours, which gives it the window colour like the others
    ui::paint(m_codclw, QColor(0xFF, 0xC0, 0xC0));
    // The tooltip lists the accepted strings; nothing in this window checks the text against them.
    m_Riferw->setToolTip(
        QStringLiteral("Inserire una delle seguenti stringhe: TELXON o METEOR-EACQ o METEOR-RUPA"));

    m_DBCombo3 = new QComboBox(this);
    m_DBCombo3->setObjectName(QStringLiteral("DBCombo3"));

    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(caption(QStringLiteral("Cliente :"), this), row, 0);
    grid->addWidget(m_desclw, row++, 1, 1, 5);
    grid->addWidget(caption(QStringLiteral("Codice Fiscale:"), this), row, 0);
    grid->addWidget(m_codfiw, row, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("Partita IVA"), this), row, 3);
    grid->addWidget(m_pivaw, row++, 4, 1, 2);
    grid->addWidget(caption(QStringLiteral("Indirizzo:"), this), row, 0);
    grid->addWidget(m_indirw, row++, 1, 1, 5);
    grid->addWidget(caption(QStringLiteral("C.A.P."), this), row, 0);
    grid->addWidget(m_capw, row, 1);
    grid->addWidget(caption(QStringLiteral("Città"), this), row, 2);
    grid->addWidget(m_cittaw, row, 3);
    grid->addWidget(caption(QStringLiteral("Provincia"), this), row, 4);
    grid->addWidget(m_provw, row++, 5);
    grid->addWidget(caption(QStringLiteral("Agente"), this), row, 0);
    grid->addWidget(m_Distriw, row, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("Listino"), this), row, 3);
    grid->addWidget(m_DBCombo3, row++, 4, 1, 2);
    grid->addWidget(caption(QStringLiteral("Gruppo "), this), row, 0);
    grid->addWidget(m_naziow, row, 1, 1, 2);
    grid->addWidget(m_faxw, row++, 4, 1, 2);

    auto* ftp = new QGroupBox(QStringLiteral("Tipo FTP"), this);
    ftp->setObjectName(QStringLiteral("ftp"));
    auto* ftpLayout = new QHBoxLayout(ftp);
    m_FtpI = option("FtpI", QStringLiteral("Interattivo"), ftp);
    m_FtpB = option("FtpB", QStringLiteral("Batch"), ftp);
    ftpLayout->addWidget(m_FtpI);
    ftpLayout->addWidget(m_FtpB);
    auto* frame3 = new QGroupBox(QStringLiteral("File Listino"), this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto* f3Layout = new QHBoxLayout(frame3);
    m_Option1 = option("Option1", QStringLiteral("Jux"), frame3);
    m_Option2 = option("Option2", QStringLiteral("A,B,T"), frame3);
    f3Layout->addWidget(m_Option1);
    f3Layout->addWidget(m_Option2);
    grid->addWidget(caption(QStringLiteral("Codice CEDI"), this), row, 0);
    grid->addWidget(m_codclw, row, 1);
    grid->addWidget(ftp, row, 2, 1, 2);
    grid->addWidget(frame3, row++, 4, 1, 2);
    grid->addWidget(caption(QStringLiteral("Riferimento"), this), row, 0);
    grid->addWidget(m_Riferw, row, 1, 1, 3);
    grid->addWidget(m_cediw, row++, 5);

    auto* frame2 = new QGroupBox(QStringLiteral("Tipo Terminalino per trasferimento dati"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto* f2Layout = new QGridLayout(frame2);
    // These are pointers to the members, so the loop can both create each radio and store it in
    // its field. Index i pairs with kTerminalOptions[i] and places[i], where a QPoint is (column,
    // row). For example the third entry, {1, 0}, puts eco486 in row 0, column 1. The six radios
    // therefore fill the frame column by column, two rows high.
    QRadioButton** terminals[] = {&m_dlwce, &m_pdt3100, &m_eco486, &m_c8000, &m_quelba, &m_dl764};
    const QPoint places[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    for (int i = 0; i < 6; ++i) {
        const TerminalOption& t = kTerminalOptions[i];
        QRadioButton* b = option(t.name, QString::fromUtf8(t.caption), frame2);
        *terminals[i] = b;
        f2Layout->addWidget(b, places[i].y(), places[i].x());
        const QString code = QString::fromLatin1(t.code);
        // Each button writes its own code only when it becomes checked. The unchecking of the
        // previous button in the same exclusive group therefore leaves `w_terminale` alone.
        connect(b, &QRadioButton::toggled, this, [code](bool on) {
            if (on) ctx().w_terminale = code;
        });
    }
    auto* frame1 = new QGroupBox(QStringLiteral("Invio ordine"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f1Layout = new QVBoxLayout(frame1);
    m_automa = option("automa", QStringLiteral("Automatico"), frame1);
    m_outlo = option("outlo", QStringLiteral("Outlook"), frame1);
    m_manu = option("manu", QStringLiteral("Manuale"), frame1);
    f1Layout->addWidget(m_automa);
    f1Layout->addWidget(m_outlo);
    f1Layout->addWidget(m_manu);
    grid->addWidget(frame2, row, 0, 1, 4);
    grid->addWidget(frame1, row++, 4, 1, 2);

    auto* email = new QGroupBox(QStringLiteral("Posta Elettronica"), this);
    email->setObjectName(QStringLiteral("email"));
    auto* eLayout = new QGridLayout(email);
    eLayout->addWidget(caption(QStringLiteral("Destinatari"), email), 0, 0, 1, 2);
    eLayout->addWidget(m_postadw, 1, 0, 1, 2);
    eLayout->addWidget(m_tel1w, 2, 0);
    eLayout->addWidget(m_tel2w, 2, 1);
    eLayout->addWidget(caption(QStringLiteral("Mittente"), email), 3, 0, 1, 2);
    eLayout->addWidget(m_postamw, 4, 0, 1, 2);
    eLayout->addWidget(caption(QStringLiteral("Server di Posta"), email), 5, 0);
    eLayout->addWidget(caption(QStringLiteral("Password"), email), 5, 1);
    eLayout->addWidget(m_serverw, 6, 0);
    eLayout->addWidget(m_passmw, 6, 1);
    grid->addWidget(email, row++, 0, 1, 6);

    auto* save =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QString(), this);
    save->setObjectName(QStringLiteral("Command4"));
    save->setToolTip(QStringLiteral("Aggiorna dati Cliente"));
    auto* sites = new QPushButton(QStringLiteral("Sedi"), this);
    sites->setObjectName(QStringLiteral("Command5"));
    sites->setToolTip(QStringLiteral("Gestione Sedi di Consegna"));
    auto* exit =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QString(), this);
    exit->setObjectName(QStringLiteral("Command6"));
    exit->setToolTip(QStringLiteral("Uscita Programma"));
    for (QPushButton* b : {save, sites, exit}) {
        b->setMinimumHeight(ui::twips(975));
        b->setIconSize(QSize(40, 40));
    }
    m_Command4 = save;
    m_Command5 = sites;
    m_Command6 = exit;
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(sites);
    buttons->addWidget(exit);
    auto* root = new QVBoxLayout(this);
    root->addLayout(grid);
    root->addLayout(buttons);

    // Batch stores 1 and Interattivo stores 0 in `w_tipoftp`. registra saves that value as `iper`.
    connect(m_FtpB, &QRadioButton::toggled, this, [](bool on) {
        if (on) ctx().w_tipoftp = 1;
    });
    connect(m_FtpI, &QRadioButton::toggled, this, [](bool on) {
        if (on) ctx().w_tipoftp = 0;
    });
    // The two price-list file options mirror into the hidden box as "1" (Jux) or "0" (A,B,T).
    connect(m_Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) m_cediw->setText(QStringLiteral("1"));
    });
    connect(m_Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) m_cediw->setText(QStringLiteral("0"));
    });
    // Qt emits activated only when the user picks an item, not on setCurrentIndex. Showing a row
    // therefore neither paints the combo nor resets `w_listino`. A user choice keeps the first two
    // characters of the item's `codlis`: data "0312" gives "03".
    connect(m_DBCombo3, &QComboBox::activated, this, [this](int index) {
        chiaro();
        ui::paint(m_DBCombo3, ui::kYellow);
        if (index >= 0) ctx().w_listino = m_DBCombo3->itemData(index).toString().left(2);
    });
    // Pressing the mouse on a listed box resets every colour with chiaro, then paints that box
    // yellow, so only the last one clicked stands out. The name box and the e-mail boxes are not
    // in this list.
    for (QLineEdit* b : {m_codfiw, m_pivaw, m_indirw, m_capw, m_cittaw, m_provw, m_naziow, m_faxw,
                         m_tel1w, m_tel2w, m_Riferw, m_Distriw, m_codclw})
        ui::onMousePress(b, [this, b] {
            chiaro();
            ui::paint(b, ui::kYellow);
        });
    connect(save, &QPushButton::clicked, this, &cli01::registra);
    connect(sites, &QPushButton::clicked, this, &cli01::sedi);
    connect(exit, &QPushButton::clicked, this, &cli01::unloadMe);

    // setTabOrder links consecutive entries, so Tab follows this array from the tax-code box to
    // the Quelba radio. A new widget must be placed in the array where Tab should reach it.
    QWidget* order[] = {m_codfiw,   m_pivaw,   m_indirw,  m_capw,    m_cittaw, m_provw, m_Distriw,
                        m_DBCombo3, m_naziow,  m_codclw,  m_Riferw,  save,     exit,    sites,
                        m_Option1,  m_Option2, m_eco486,  m_pdt3100, m_desclw, m_FtpI,  m_FtpB,
                        m_postadw,  m_postamw, m_serverw, m_passmw,  m_dlwce,  m_c8000, m_tel1w,
                        m_tel2w,    m_faxw,    m_dl764,   m_automa,  m_outlo,  m_manu,  m_quelba};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

QLineEdit* cli01::box(const char* name, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    // Zero or less leaves Qt's default length limit in place.
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

QRadioButton* cli01::option(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QRadioButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

void cli01::choose(QRadioButton* b) {
    // When the button was unchecked, setChecked already emits toggled(true), so its handlers run
    // twice. The handlers shown in this window only assign values, so the second run changes
    // nothing.
    b->setChecked(true);
    emit b->toggled(true);  // the option's rule runs also when it was already chosen
}

// Qt will not uncheck a checked auto-exclusive radio button. Exclusivity is turned off for the
// moment of setChecked(false), so the button really ends up unchecked.
void cli01::clearOption(QRadioButton* b) {
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
}

// Items show `dsclistino` and carry `codlis` as their data, sorted by code. Index -1 leaves no
// list selected until showStoreRow finds the record's one. A query error is reported after the
// loop, once the combo holds whatever the query returned.
void cli01::fillPriceLists(const platform::Database& db) {
    m_DBCombo3->clear();
    QString error;
    for (const QSqlRecord& r :
         db.all("SELECT codlis, dsclistino FROM listini ORDER BY [codlis]", {}, &error))
        m_DBCombo3->addItem(shell::fieldText(r, "dsclistino"), shell::fieldText(r, "codlis"));
    m_DBCombo3->setCurrentIndex(-1);
    if (!error.isEmpty()) msg::show(error, msg::Icon::Critical);
}

void cli01::formLoad() {
    ctx().w_codcliente = 1;
    // one open for the lists and the record, so that a database that cannot be opened is told once
    if (const auto db = db::mainOrTell()) {
        fillPriceLists(*db);
        anagr();
    }
    // Focus goes to the tax-code box whether or not the database could be opened.
    m_codfiw->setFocus();
}

// Empties the address and code boxes, the combo and the two price-list file options. It leaves the
// name, e-mail and password boxes and the terminal, FTP and order-sending radios as they are;
// showStoreRow overwrites the name, e-mail and password boxes.
void cli01::azzera() {
    for (QLineEdit* b : {m_codfiw, m_pivaw, m_indirw, m_capw, m_cittaw, m_provw, m_tel1w, m_tel2w,
                         m_faxw, m_naziow, m_Distriw, m_codclw, m_cediw, m_Riferw})
        b->clear();
    m_DBCombo3->setCurrentIndex(-1);
    clearOption(m_Option1);
    clearOption(m_Option2);
}

void cli01::chiaro() {
    for (QLineEdit* b : {m_desclw, m_indirw, m_codfiw, m_pivaw, m_capw, m_cittaw, m_provw, m_naziow,
                         m_tel1w, m_tel2w, m_faxw, m_Riferw, m_Distriw, m_codclw, m_cediw, m_passmw,
                         m_postadw, m_serverw, m_postamw})
        ui::paint(b);
}

// Order: clear the boxes, fix the row number, reset the colours, then read. A row that is missing
// without a query error leaves the boxes empty and shows no message.
void cli01::anagr() {
    azzera();
    ctx().w_codcliente = 1;
    chiaro();
    QString error;
    auto db = db::mainOrTell();
    if (!db) return;
    auto row =
        db->first("SELECT * FROM clienti WHERE codcliente = ?", {ctx().w_codcliente}, &error);
    if (!row) {
        if (!error.isEmpty()) msg::show(error, msg::Icon::Critical);
        return;
    }
    showStoreRow(*row);
}

void cli01::showStoreRow(const QSqlRecord& row) {
    ModuleContext& c = ctx();
    using shell::fieldText;
    const std::pair<const char*, QLineEdit*> plain[] = {
        {"dsccliente", m_desclw}, {"indirizzo", m_indirw}, {"citta", m_cittaw},
        {"codfis", m_codfiw},     {"nazione", m_naziow},   {"piva", m_pivaw},
        {"cap", m_capw},          {"provincia", m_provw},  {"telefono1", m_tel1w},
        {"telefono2", m_tel2w},   {"fax", m_faxw}};
    for (const auto& [field, b] : plain) b->setText(fieldText(row, field));

    // The record's `cc` is turned into a terminal code and compared with each option's code. A
    // code that matches none checks nothing, so the terminal radios and `w_terminale` keep
    // whatever they held before.
    const QString code = shell::terminalCodeOf(fieldText(row, "cc"));
    QRadioButton* terminals[] = {m_dlwce, m_pdt3100, m_eco486, m_c8000, m_quelba, m_dl764};
    for (int i = 0; i < 6; ++i)
        if (code == QLatin1String(kTerminalOptions[i].code)) choose(terminals[i]);

    // `codfat` fills the box captioned "Codice CEDI", and registra writes that box back to
    // `codfat`.
    const std::pair<const char*, QLineEdit*> more[] = {{"codfat", m_codclw},  {"distri", m_Distriw},
                                                       {"postad", m_postadw}, {"postam", m_postamw},
                                                       {"server", m_serverw}, {"riferi", m_Riferw}};
    for (const auto& [field, b] : more) b->setText(fieldText(row, field));
    QString error;
    const auto password = shell::secret::reveal(fieldText(row, "passm"), &error);
    m_passmUnreadable = !password;
    m_passmw->setText(password.value_or(QString()));
    // the box is empty, not the stored password: the clerk reads why and that it is kept
    m_passmw->setPlaceholderText(
        password ? QString()
                 : QStringLiteral("Non leggibile (%1): resta quella salvata").arg(error));
    m_passmw->setToolTip(m_passmw->placeholderText());

    // A `cedi` of 1 selects Jux, which sets the hidden box to "1". Any other value, including
    // empty or non-numeric text, selects A,B,T and "0".
    if (num::toInt16(fieldText(row, "cedi")).value_or(0) == 1) {
        choose(m_Option1);
        clearOption(m_Option2);
    } else {
        choose(m_Option2);
        clearOption(m_Option1);
    }

    const QString iper = fieldText(row, "iper");
    // An empty `iper` keeps the `w_tipoftp` already held, and non-numeric text counts as 1. Any
    // nonzero value checks Batch, whose handler then stores 1. For example, a stored 2 shows Batch
    // and is saved back as 1.
    if (!iper.isEmpty()) c.w_tipoftp = num::toInt16(iper).value_or(1);
    choose(c.w_tipoftp != 0 ? m_FtpB : m_FtpI);

    const QString cash = fieldText(row, "cash");
    if (!cash.isEmpty()) {
        // Values 0, 1 and 2 pick Automatico, Outlook and Manuale. Any other value, such as 3,
        // checks none of them and leaves the earlier choice in place.
        const int v = int(num::val(cash));
        if (v == 0) choose(m_automa);
        if (v == 1) choose(m_outlo);
        if (v == 2) choose(m_manu);
    }

    const QString listino = fieldText(row, "listino");
    if (!listino.isEmpty()) {
        // findData compares these two characters with each item's whole `codlis`, ignoring case.
        // If nothing matches, the index is -1 and the combo shows empty, while `w_listino` still
        // holds the record's value. That value is what registra saves.
        c.w_listino = listino.left(2);
        m_DBCombo3->setCurrentIndex(
            m_DBCombo3->findData(c.w_listino.str(), Qt::UserRole, Qt::MatchFixedString));
    }

    // the window has no control for the payment code: the save writes back what was loaded
    c.w_codpagamento = num::toInt16(fieldText(row, "codpagamento")).value_or(0);
    ui::showFromStart(this);
}

void cli01::registra() {
    // Only a completely empty name is refused here.
    if (m_desclw->text().isEmpty()) {
        msg::show(QStringLiteral("La descrizione del Cliente non puo essere blanks...."),
                  msg::Icon::Critical);
        return;
    }
    // The typed code is normalised and written back into the box before the check, so the user
    // sees exactly what is validated and saved. On failure only this box is painted yellow.
    m_codclw->setText(shell::typedStoreCode(m_codclw->text()));
    if (!shell::validStoreCode(m_codclw->text())) {
        msg::show(QStringLiteral("Il Codice CEDI deve essere numerico !!!"), msg::Icon::Critical);
        chiaro();
        ui::paint(m_codclw, ui::kYellow);
        return;
    }
    const ModuleContext& c = ctx();
    shell::StoreWrite w;
    w.dsccliente = m_desclw->text();
    w.codfis = m_codfiw->text();
    w.piva = m_pivaw->text();
    w.indirizzo = m_indirw->text();
    w.cap = m_capw->text();
    w.citta = m_cittaw->text();
    w.provincia = m_provw->text();
    w.nazione = m_naziow->text();
    w.telefono1 = m_tel1w->text();
    w.telefono2 = m_tel2w->text();
    w.fax = m_faxw->text();
    w.postad = m_postadw->text();
    w.server = m_serverw->text();
    w.postam = m_postamw->text();
    w.cc = shell::shownText(c.w_terminale);
    w.codpagamento = c.w_codpagamento;
    w.passm = m_passmw->text();
    w.keepStoredPassword = m_passmUnreadable;
    w.riferi = m_Riferw->text();
    w.listino = shell::shownText(c.w_listino);
    w.distri = m_Distriw->text();
    w.codfat = m_codclw->text();
    // toInt gives 0 for an empty or non-numeric box.
    w.cedi = m_cediw->text().toInt();
    w.iper = c.w_tipoftp;
    // Manuale takes precedence over Outlook. When none of the three is checked, the save writes 0,
    // the same value as Automatico.
    w.cash = m_manu->isChecked() ? 2 : m_outlo->isChecked() ? 1 : 0;

    QString error;
    const QString heading = QStringLiteral("Impossibile registrare i dati del Cliente:\n");
    // The same heading opens both the failure to open the database and the failure to save.
    auto db = db::mainOrTell(heading);
    if (!db) return;
    if (!shell::saveStoreRecord(*db, c.w_codcliente, w, &error)) {
        msg::show(heading + error, msg::Icon::Critical);
        return;
    }
    // After a save this window closes, and the main window is unloaded before it is shown, so a
    // new instance appears rather than the one that was already open.
    azzera();
    unloadMe();
    forms::unload<Main>();
    forms::show<Main>();
}

void cli01::sedi() {
    // Opening delivery sites needs a customer; a code of 0 means none is selected.
    if (ctx().w_codcliente != 0) {
        forms::show<sed02>();
        return;
    }
    msg::show(QStringLiteral("ATTENZIONE !!! Occorre prima selezionare un Cliente ...."),
              msg::Icon::Critical);
}
