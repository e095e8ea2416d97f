/*
 * Builds and runs the editor for one delivery site of the store's customer. The constructor lays
 * out the boxes and wires the yellow focus colouring, the Enter chain and the two buttons.
 * formLoad fills the boxes from the site in ctx().w_codsede, or proposes a new code when there is
 * none. creo checks the boxes and writes the row through shell::saveSite, and esci unloads the
 * window and shows sed02. m_customer, m_code and m_isNew are set at load and tell creo which row
 * to write and whether to insert it.
 */
#include "shell/ui/sed01.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <limits>

#include "common/context.h"
#include "common/db.h"
#include "common/ui/msgbox.h"
#include "common/ui/ui.h"
#include "shell/sites.h"
#include "shell/store_context.h"
#include "shell/ui/sed02.h"

// Every box is created before any layout or hook refers to it; the second argument of box is the
// most characters the box accepts.
sed01::sed01(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("sed01"));
    setWindowTitle(QStringLiteral("Visualizza/Modifica  Sedi di Consegna"));
    m_desedew = box("desedew", 45);
    m_codsedw = box("codsedw", 6);
    m_desede2w = box("desede2w", 45);
    m_indirw = box("indirw", 45);
    m_capw = box("capw", 5);
    m_cittaw = box("cittaw", 20);
    m_provw = box("provw", 2);
    m_tel1w = box("tel1w", 16);
    m_tel2w = box("tel2w", 16);
    m_faxw = box("faxw", 16);
    // A length of 0 leaves the customer code box at QLineEdit's default limit, because box only
    // applies positive lengths.
    m_codcliw = box("codcliw", 0);
    m_desclw = box("desclw", 45);
    m_sgirosw = box("sgirosw", 4);
    m_codclicliw = box("codclicliw", 8);
    m_notew = new QPlainTextEdit(this);
    m_notew->setObjectName(QStringLiteral("notew"));
    m_notew->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_notew->setTabChangesFocus(true);
    m_DBCombo1 = new QComboBox(this);
    m_DBCombo1->setObjectName(QStringLiteral("DBCombo1"));

    m_codsedw->setAlignment(Qt::AlignCenter);
    m_codsedw->setStyleSheet(QStringLiteral("QLineEdit { color: red; }"));
    m_capw->setAlignment(Qt::AlignRight);
    m_sgirosw->setAlignment(Qt::AlignRight);
    m_codcliw->setAlignment(Qt::AlignCenter);
    // The two customer boxes get a grey base. formLoad fills them, and they are left out of the
    // Enter chain.
    for (QLineEdit* grey : {m_codcliw, m_desclw}) {
        QPalette p = grey->palette();
        p.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
        grey->setPalette(p);
    }

    auto group = [this](const QString& title) {
        auto* g = new QGroupBox(title, this);
        return g;
    };
    auto* site = group(QStringLiteral("Sede di consegna"));
    auto* sl = new QGridLayout(site);
    sl->addWidget(m_codsedw, 0, 0);
    sl->addWidget(m_desedew, 0, 1);
    sl->addWidget(m_desede2w, 1, 1);
    auto* addr = group(QStringLiteral("Indirizzo"));
    (new QHBoxLayout(addr))->addWidget(m_indirw);
    auto* town = group(QStringLiteral("CAP/Località/Provincia"));
    auto* tl = new QHBoxLayout(town);
    tl->addWidget(m_capw);
    tl->addWidget(m_cittaw, 1);
    tl->addWidget(m_provw);
    auto* phones = group(QStringLiteral("Telefoni:"));
    auto* pl = new QGridLayout(phones);
    pl->addWidget(new QLabel(QStringLiteral("Telefono 1"), phones), 0, 0);
    pl->addWidget(new QLabel(QStringLiteral("Telefono 2"), phones), 0, 1);
    pl->addWidget(new QLabel(QStringLiteral("TeleFax"), phones), 0, 2);
    pl->addWidget(m_tel1w, 1, 0);
    pl->addWidget(m_tel2w, 1, 1);
    pl->addWidget(m_faxw, 1, 2);
    auto* notes = group(QStringLiteral("Note"));
    (new QVBoxLayout(notes))->addWidget(m_notew);
    auto* customer = group(QStringLiteral("Cliente"));
    auto* cl = new QHBoxLayout(customer);
    cl->addWidget(m_codcliw);
    cl->addWidget(m_desclw, 1);
    auto* extra = new QGridLayout;
    extra->addWidget(new QLabel(QStringLiteral("Agente"), this), 0, 0);
    extra->addWidget(m_DBCombo1, 0, 1);
    extra->addWidget(new QLabel(QStringLiteral("Seq.Giro"), this), 0, 2);
    extra->addWidget(m_sgirosw, 0, 3);
    extra->addWidget(new QLabel(QStringLiteral("Codice Cedi"), this), 0, 4);
    extra->addWidget(m_codclicliw, 0, 5);

    // Command4 is kept as a member because the Enter chain ends on it and its own Enter handler
    // calls creo.
    m_Command4 =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QString(), this);
    m_Command4->setObjectName(QStringLiteral("Command4"));
    m_Command4->setToolTip(QStringLiteral("Registra dati inseriti"));
    auto* exit =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QString(), this);
    exit->setObjectName(QStringLiteral("Command6"));
    exit->setToolTip(QStringLiteral("Uscita Programma"));
    for (QPushButton* b : {m_Command4, exit}) {
        b->setIconSize(QSize(40, 40));
        b->setMinimumHeight(ui::twips(900));
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_Command4);
    buttons->addWidget(exit);

    auto* root = new QVBoxLayout(this);
    // The customer group is placed at the top, although the site group was built first.
    for (QWidget* w :
         {static_cast<QWidget*>(customer), static_cast<QWidget*>(site), static_cast<QWidget*>(addr),
          static_cast<QWidget*>(town), static_cast<QWidget*>(phones), static_cast<QWidget*>(notes)})
        root->addWidget(w);
    root->addLayout(extra);
    root->addLayout(buttons);

    // the colouring of the boxes, and Enter moving along the boxes to the save button
    for (QWidget* w : {static_cast<QWidget*>(m_desedew), static_cast<QWidget*>(m_indirw),
                       static_cast<QWidget*>(m_capw), static_cast<QWidget*>(m_cittaw),
                       static_cast<QWidget*>(m_provw), static_cast<QWidget*>(m_tel1w),
                       static_cast<QWidget*>(m_tel2w), static_cast<QWidget*>(m_faxw),
                       static_cast<QWidget*>(m_notew), static_cast<QWidget*>(m_DBCombo1)})
        ui::onFocusIn(w, [this, w] { paintYellow(w); });
    // Mouse presses in the notes arrive at the viewport, so the viewport is hooked and mapped back
    // to m_notew; chiaro and paintYellow paint m_notew itself.
    for (QWidget* w : {static_cast<QWidget*>(m_indirw), static_cast<QWidget*>(m_capw),
                       static_cast<QWidget*>(m_cittaw), static_cast<QWidget*>(m_provw),
                       static_cast<QWidget*>(m_tel1w), static_cast<QWidget*>(m_tel2w),
                       static_cast<QWidget*>(m_faxw), static_cast<QWidget*>(m_notew->viewport()),
                       static_cast<QWidget*>(m_desclw), static_cast<QWidget*>(m_DBCombo1)})
        ui::onMousePress(w, [this, w] { paintYellow(w == m_notew->viewport() ? m_notew : w); });
    // Enter and Tab both move through this order. m_desede2w, m_sgirosw, m_codclicliw, m_codcliw
    // and m_desclw are not in it, so they are reached only with the mouse.
    QWidget* chain[] = {m_codsedw, m_DBCombo1, m_desedew, m_indirw, m_capw,  m_cittaw,
                        m_provw,   m_tel1w,    m_tel2w,   m_faxw,   m_notew, m_Command4};
    // With 12 entries this makes 11 links; the last entry, Command4, gets its own Enter handler
    // below.
    for (size_t i = 0; i + 1 < std::size(chain); ++i) {
        QWidget* next = chain[i + 1];
        ui::onKey(chain[i], [next](int key) {
            if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
            next->setFocus();
            return true;
        });
        setTabOrder(chain[i], next);
    }
    // Enter on Command4 only saves and leaves the window open, while a click goes through
    // registraEChiudi and closes it after a successful save.
    ui::onKey(m_Command4, [this](int key) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        creo();
        return true;
    });
    connect(m_Command4, &QPushButton::clicked, this, &sed01::registraEChiudi);
    connect(exit, &QPushButton::clicked, this, &sed01::esci);
}

// A maxLength of 0 or less skips setMaxLength.
QLineEdit* sed01::box(const char* name, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

// Calls ui::paint without a colour on the nine editable boxes, so that after paintYellow only one
// of them is yellow.
void sed01::chiaro() {
    for (QWidget* w : {static_cast<QWidget*>(m_indirw), static_cast<QWidget*>(m_capw),
                       static_cast<QWidget*>(m_cittaw), static_cast<QWidget*>(m_provw),
                       static_cast<QWidget*>(m_desedew), static_cast<QWidget*>(m_tel1w),
                       static_cast<QWidget*>(m_tel2w), static_cast<QWidget*>(m_faxw),
                       static_cast<QWidget*>(m_notew)})
        ui::paint(w);
}

void sed01::paintYellow(QWidget* w) {
    chiaro();
    ui::paint(w, ui::kYellow);
}

// If db::mainOrTell returns nothing, the user has already been told and the boxes stay empty. A
// w_codsede of 0 means no site was chosen, so the load takes the new-site branch.
void sed01::formLoad() {
    ModuleContext& c = ctx();
    m_customer = c.storeCodcliente;  // the store's sites, whatever order was opened before
    QString error;
    auto db = db::mainOrTell();
    if (!db) return;
    std::optional<shell::Site> site;
    if (c.w_codsede != 0) {
        // If the read reports an error, the error is shown and site stays empty, so the window
        // falls through to proposing a new code.
        site = shell::readSite(*db, m_customer, c.w_codsede, &error);
        if (!error.isEmpty()) msg::show(error, msg::Icon::Critical);
    }
    if (site) {
        m_code = c.w_codsede;
        m_isNew = false;
        m_desedew->setText(site->dscsede);
        m_indirw->setText(site->indirizzo);
        m_capw->setText(site->cap);
        m_cittaw->setText(site->citta);
        m_provw->setText(site->provincia);
        m_tel1w->setText(site->telefono1);
        m_tel2w->setText(site->telefono2);
        m_faxw->setText(site->fax);
        m_notew->setPlainText(site->note);
        m_codclicliw->setText(site->codfat);
    } else {
        // a new site, or a code the table no longer holds: the code is proposed here and taken
        // for good when the row is written
        m_isNew = true;
        const int next = shell::nextSiteCode(*db, m_customer, &error);
        // The code must fit a qint16. For example, a next code of 32768 is over 32767, so 0 is
        // stored in both the context and m_code, and creo passes codsede 0 with m_isNew set.
        c.w_codsede = next <= std::numeric_limits<qint16>::max() ? qint16(next) : qint16(0);
        m_code = c.w_codsede;
    }
    m_desclw->setText(shell::shownText(c.w_dsccliente));
    m_codcliw->setText(QString::number(m_customer));
    m_codsedw->setText(QString::number(m_code));
    // Shown first and then focused, so the caret lands in the site description.
    ui::showFromStart(this);
    m_desedew->setFocus();
}

// The customer description is checked before the site description, and the first empty one is the
// only box painted yellow.
bool sed01::creo() {
    if (m_desclw->text().isEmpty()) {
        msg::show(QStringLiteral("Il campo Cliente deve essere inserito !!!"), msg::Icon::Critical);
        chiaro();
        ui::paint(m_desclw, ui::kYellow);
        return false;
    }
    if (m_desedew->text().isEmpty()) {
        msg::show(QStringLiteral("Il campo Sede deve essere inserito !!!"), msg::Icon::Critical);
        chiaro();
        ui::paint(m_desedew, ui::kYellow);
        return false;
    }
    // An empty code is written back into the box as "0", so the user sees the value that was
    // saved.
    if (m_codclicliw->text().isEmpty()) m_codclicliw->setText(QStringLiteral("0"));
    shell::Site s;
    s.codcliente = m_customer;
    s.codsede = m_code;
    s.dscsede = m_desedew->text();
    s.indirizzo = m_indirw->text();
    s.cap = m_capw->text();
    s.citta = m_cittaw->text();
    s.provincia = m_provw->text();
    s.telefono1 = m_tel1w->text();
    s.telefono2 = m_tel2w->text();
    s.fax = m_faxw->text();
    s.note = m_notew->toPlainText();
    s.codfat = m_codclicliw->text();
    QString error;
    // If no connection is returned, result is Failed and the text db::main put in error is added
    // to the message.
    auto db = db::main(&error);
    const auto result = db ? shell::saveSite(*db, s, m_isNew, &error) : shell::SaveResult::Failed;
    switch (result) {
        case shell::SaveResult::Saved:
            // a new site's code is the current site, as the proposed one was; an existing site
            // leaves w_codsede to the list, which may have chosen another meanwhile
            if (m_isNew) ctx().w_codsede = s.codsede;
            // Clearing m_isNew makes a second save (Enter on Command4, then a click) update the
            // same row instead of inserting it again.
            m_isNew = false;
            m_code = s.codsede;
            m_codsedw->setText(QString::number(m_code));
            return true;
        case shell::SaveResult::CodesExhausted:
            msg::show(QStringLiteral("Impossibile creare una nuova Sede: è già in uso il codice "
                                     "massimo (32767) !!!"),
                      msg::Icon::Critical);
            return false;
        case shell::SaveResult::Failed:
            msg::show(QStringLiteral("Impossibile registrare la Sede:\n") + error,
                      msg::Icon::Critical);
            return false;
    }
    // This return is reached only for a SaveResult value outside the three cases above.
    return false;
}

// Closes only after creo returns true; on a refusal or failure the window stays open with the
// typing intact.
void sed01::registraEChiudi() {
    if (!creo()) return;
    esci();
}

// Unloads this editor before showing the sed02 window.
void sed01::esci() {
    unloadMe();
    forms::show<sed02>();
}
