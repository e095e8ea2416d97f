/*
 * Quick-entry window that appends order lines one at a time to the order fixed at load (m_key from
 * orders::entryOrder). The clerk types an article code or EAN in codarw and a number of packs in
 * colliw. Enter in the code box, or a click in the packs box, looks the article up and proposes
 * its description, unit and one pack. Enter in the packs box or the unit combo, or a unit radio
 * button, then calls carica, which checks the input, appends the line with orders::appendLine and
 * refreshes the order editor. The event filter on the code, packs, unit and combo boxes routes
 * these keys and clicks. The number of the last line written is kept in
 * ModuleContext::w_ultimariga.
 */
#include "orders/ui/ord01.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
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
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"
#include "orders/quickentry.h"
#include "orders/ui/entrywindows.h"

namespace {
// Event types other than KeyPress are rejected before the cast, so the static_cast only ever sees
// key events. Return and keypad Enter count alike.
bool isEnter(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Each entry gives a radio button its object name and caption, plus the unit code written into umw
// when the button is clicked.
struct UnitOption {
    const char* name;
    const char* caption;
    const char* unit;
};
// A button's position in this table is also its id in m_units, so the idClicked handler can look
// its unit up by id.
const UnitOption kUnitOptions[5] = {{"Option1", "Cartoni", "CT"},
                                    {"Option2", "Pezzzi", "PZ"},
                                    {"Option3", "Forma", "FR"},
                                    {"Option4", "Blister", "BS"},
                                    {"Option5", "Pedana", "PD"}};

}  // namespace

Ord01::Ord01(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Gestione Ordini"));

    m_Label3 = widgets::named(
        new QLabel(QStringLiteral("Inserire Codice Articolo e Quantità"), this), "Label3");
    m_codarw = widgets::named(new QLineEdit(this), "codarw");
    m_codarw->setToolTip(QStringLiteral("Inserire codice articolo o codice Ean"));
    m_descrw = widgets::named(new QLineEdit(this), "descrw");
    m_descrw->setReadOnly(true);
    m_colliw = widgets::named(new QLineEdit(this), "colliw");
    m_umw = widgets::named(new QLineEdit(this), "umw");
    m_umw->setReadOnly(true);
    m_umw->setToolTip(QStringLiteral("Facendo doppio click si cambia unità di misura "));
    m_DBCombo2 = widgets::named(new QComboBox(this), "DBCombo2");
    m_notew = widgets::named(new QLineEdit(this), "notew");
    m_notew->setToolTip(QStringLiteral("Inserire codice articolo o codice Ean"));
    m_notew->setMaxLength(255);

    m_Frame2 = widgets::named(new QGroupBox(QStringLiteral("U.M."), this), "Frame2");
    m_units = new QButtonGroup(this);
    auto* unitsLayout = new QHBoxLayout(m_Frame2);
    // The button id i is used later as an index into kUnitOptions, so the ids must stay 0 to 4 in
    // table order.
    for (int i = 0; i < 5; ++i) {
        m_Option[i] =
            widgets::named(new QRadioButton(QString::fromUtf8(kUnitOptions[i].caption), m_Frame2),
                           kUnitOptions[i].name);
        m_units->addButton(m_Option[i], i);
        unitsLayout->addWidget(m_Option[i]);
    }

    m_Frame1 = widgets::named(new QGroupBox(QStringLiteral("Selezione CEDI"), this), "Frame1");
    // The two CEDI radios only change the status text in dispw, and carica never reads that text.
    m_rupa = widgets::named(new QRadioButton(QString(14, '.'), m_Frame1), "rupa");
    m_velt = widgets::named(new QRadioButton(QStringLiteral("Cedi"), m_Frame1), "velt");
    auto* cediLayout = new QHBoxLayout(m_Frame1);
    cediLayout->addWidget(m_rupa);
    cediLayout->addWidget(m_velt);
    m_dispw = widgets::named(new QLineEdit(this), "dispw");

    m_Command1 = widgets::named(
        new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), {}, this), "Command1");
    m_Command2 = widgets::named(
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), {}, this), "Command2");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Codice/Ean"), m_codarw);
    form->addRow(QString(), m_descrw);
    form->addRow(QStringLiteral("Quantità"), m_colliw);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(m_umw);
    unitRow->addWidget(m_DBCombo2, 1);
    form->addRow(QStringLiteral("UM"), unitRow);
    form->addRow(QStringLiteral("Note"), m_notew);
    form->addRow(QStringLiteral("Stato"), m_dispw);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_Command1);
    buttons->addWidget(m_Command2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Label3);
    layout->addLayout(form);
    layout->addWidget(m_Frame2);
    layout->addWidget(m_Frame1);
    layout->addLayout(buttons);

    // Only these four widgets are routed through eventFilter. The note box and the radios keep
    // their default handling.
    for (QObject* o : std::initializer_list<QObject*>{m_codarw, m_colliw, m_umw, m_DBCombo2})
        o->installEventFilter(this);

    connect(m_Command1, &QPushButton::clicked, this, &Ord01::carica);
    connect(m_Command2, &QPushButton::clicked, this, &Ord01::unloadMe);
    // A unit radio button writes the line at once with that unit, then puts the focus back on the
    // code box.
    connect(m_units, &QButtonGroup::idClicked, this,
            [this](int id) { writeWithUnit(QString::fromLatin1(kUnitOptions[id].unit)); });
    // activated fires only when the clerk chooses an item. The code stored as item data goes into
    // umw, not the shown description.
    connect(m_DBCombo2, &QComboBox::activated, this, &Ord01::unitChosen);
    connect(m_rupa, &QRadioButton::clicked, this, [this] {
        m_dispw->setText(QStringLiteral("RUPA"));
        m_dispw->repaint();
    });
    connect(m_velt, &QRadioButton::clicked, this,
            [this] { m_dispw->setText(QStringLiteral("VELT")); });
}

void Ord01::formLoad() {
    ModuleContext& c = ctx();
    QString error;
    // Without a database the window stays open with no units and no order key loaded.
    const std::optional<platform::Database> d = db::mainOrTell();
    if (!d) return;
    // The line numbers themselves are taken when each line is written (the order may have grown).
    m_key = orders::entryOrder();
    // This is only the start value. Each line written in carica replaces it with the number
    // appendLine returns.
    c.w_ultimariga = orders::lastLineNumber(*d, m_key);
    c.w_errore = 0;
    m_velt->setChecked(true);
    m_dispw->setText(QStringLiteral("..."));
    // Units are listed in table order, showing the description with the unit code as item data.
    for (const QSqlRecord& r : d->all("SELECT [codice], [descrizione] FROM unita ORDER BY rowid"))
        m_DBCombo2->addItem(r.value("descrizione").toString(), r.value("codice"));
    // With no current item, choosing the first unit is still a change and fires activated.
    m_DBCombo2->setCurrentIndex(-1);
    m_colliw->clear();
}

void Ord01::chiaro() {
    widgets::setYellow(m_codarw, false);
    widgets::setYellow(m_colliw, false);
}

// Enter in the code box is consumed even when the box is empty, so it never reaches the form's
// default button.
bool Ord01::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_codarw) {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonPress) {
            chiaro();
            widgets::setYellow(m_codarw, true);
        } else if (isEnter(e)) {
            if (!m_codarw->text().isEmpty()) lookUp(true);
            return true;
        }
    } else if (watched == m_colliw) {
        if (e->type() == QEvent::FocusIn) {
            chiaro();
            widgets::setYellow(m_colliw, true);
            // The selectAll is queued so it runs after the focus change has finished. Run at once,
            // the line edit's own focus handling could drop the selection.
            QMetaObject::invokeMethod(m_colliw, &QLineEdit::selectAll, Qt::QueuedConnection);
        } else if (e->type() == QEvent::MouseButtonPress) {
            chiaro();
            widgets::setYellow(m_colliw, true);
            // Clicking the packs box looks the code up but leaves the focus where the click put it
            // (fromCodeBox false).
            if (!m_codarw->text().isEmpty()) lookUp(false);
        } else if (isEnter(e)) {
            // After Enter the line is written and the focus goes back to the code box, ready for
            // the next article.
            carica();
            m_codarw->setFocus();
            return true;
        }
    } else if (watched == m_umw) {
        // A double click switches CT to PZ and any other text to CT. For example, "BS" becomes
        // "CT" and "PZ" becomes "CT".
        if (e->type() == QEvent::MouseButtonDblClick) {
            m_umw->setText(m_umw->text() == QLatin1String("CT") ? QStringLiteral("PZ")
                                                                : QStringLiteral("CT"));
            return true;
        }
    } else if (watched == m_DBCombo2) {
        if (isEnter(e)) {
            carica();
            m_codarw->setFocus();
            return true;
        }
    }
    return Form::eventFilter(watched, e);
}

// The lookup of Enter in the code box and of a click in the packs box: shows the article and
// proposes one pack.
void Ord01::lookUp(bool fromCodeBox) {
    QString error;
    const std::optional<platform::Database> d = db::mainOrTell();
    if (!d) return;
    // Both the code box Enter and the packs box click go through this one lookup. Its status
    // decides every branch below.
    const orders::LookupResult r = orders::lookUpTyped(*d, m_codarw->text());
    // a file that cannot be read says so, once; the article may well exist and the code stays
    if (r.status == orders::Lookup::Unreadable) {
        msg::show(r.error, msg::Icon::Critical);
        return;
    }
    if (r.status != orders::Lookup::Found) {
        msg::show(QString::fromUtf8(orders::kArticleMissingMessage), msg::Icon::Critical);
        // Only an EAN not found from the code box clears the box. An unknown article code stays
        // there so it can be corrected.
        if (r.status == orders::Lookup::EanNotFound && fromCodeBox) m_codarw->clear();
        return;
    }
    m_descrw->setText(r.article.desart);
    m_umw->setText(r.article.umart);
    // One pack is proposed every time, replacing anything already typed. The focus moves to the
    // packs box only on Enter from the code box.
    m_colliw->setText(QStringLiteral("1"));
    if (fromCodeBox) m_colliw->setFocus();
}

void Ord01::writeWithUnit(const QString& unit) {
    m_umw->setText(unit);
    carica();
    m_codarw->setFocus();
}

void Ord01::unitChosen(int index) {
    // An index below 0 (no item) leaves umw unchanged.
    if (index >= 0) m_umw->setText(m_DBCombo2->itemData(index).toString());
}

void Ord01::carica() {
    ModuleContext& c = ctx();
    // Packs are a whole number: halves go to the even neighbour.
    const double typedPacks = num::roundHalfEven(num::typedVal(m_colliw->text()));
    // An amount that is too large counts as 0 packs here. It is still refused with its own message
    // further down, because typedPacks keeps the typed value.
    const qint32 packs = orders::tooManyPacks(typedPacks) ? 0 : qint32(typedPacks);
    // w_colli is stored before any check, even when the code box is empty and nothing is written.
    c.w_colli = packs;
    // An empty code box ends the call silently, with no message.
    if (m_codarw->text().isEmpty()) return;
    QString error;
    const std::optional<platform::Database> d = db::mainOrTell();
    if (!d) return;
    const orders::TypedCode typed = orders::readTypedCode(m_codarw->text());
    // The typed EAN reaches the context even when the line is refused later.
    if (typed.isEan) c.w_ean = typed.ean;
    const orders::LookupResult r = orders::lookUpTyped(*d, m_codarw->text());
    if (r.status == orders::Lookup::Unreadable) {
        msg::show(r.error, msg::Icon::Critical);
        return;
    }
    // An unknown EAN is refused before the packs are checked. An unknown article code is refused
    // only after all the packs checks pass (below), and that also clears the packs box.
    if (r.status == orders::Lookup::EanNotFound) {
        msg::show(QString::fromUtf8(orders::kArticleMissingMessage), msg::Icon::Critical);
        return;
    }
    // The checks run in a fixed order: too many packs, then text that is no number, then zero
    // packs. A large, non-numeric entry is therefore reported as too large.
    if (orders::tooManyPacks(typedPacks)) {
        msg::show(orders::tooManyWholePacksMessage(), msg::Icon::Critical);
        return;
    }
    // a text that only begins with a number ("12abc", "1,2,3") is refused, not read as its start
    if (packs != 0 && !num::typedNumber(m_colliw->text())) {
        msg::show(num::notANumberMessage(m_colliw->text()), msg::Icon::Critical);
        return;
    }
    if (packs == 0) {
        msg::show(QString::fromUtf8(orders::kZeroPacksMessage), msg::Icon::Critical);
        return;
    }
    if (r.status == orders::Lookup::ArticleNotFound) {
        msg::show(QString::fromUtf8(orders::kArticleMissingMessage), msg::Icon::Critical);
        m_colliw->clear();
        return;
    }
    // The line is built from the article found, the unit in umw (which the radios or combo may
    // have changed since the lookup), the packs and the note.
    const orders::Line line =
        orders::quickEntryLine(*d, r.article, m_umw->text(), packs, m_notew->text());
    // the order this window was opened for (it closes with the editor that shows it)
    const orders::OrderKey key = m_key;
    // an order deleted meanwhile gets no line: it would belong to no order
    if (!orders::headerExists(*d, key)) {
        msg::show(QString::fromUtf8(orders::kNoOrderMessage), msg::Icon::Critical);
        return;
    }
    // appendLine gives the number the new line received, or no value with the reason in error.
    const std::optional<qint16> bns = orders::appendLine(*d, key, line, &error);
    if (!bns) {
        msg::show(error, msg::Icon::Critical);
        return;
    }
    // The new line number becomes the last line. The boxes are emptied, the editor is refreshed to
    // show the line, and the highlight colours are reset.
    c.w_ultimariga = *bns;
    clearBoxes();
    orders::refreshEditorAfterEntry(key, *bns);
    chiaro();
}

void Ord01::clearBoxes() {
    // The description, unit and note boxes are cleared along with the code and packs, so nothing
    // from one article carries over to the next.
    for (QLineEdit* box : {m_codarw, m_colliw, m_descrw, m_umw, m_notew}) box->clear();
    m_DBCombo2->setCurrentIndex(-1);
    // An exclusive QButtonGroup does not let its checked button be unchecked. Exclusivity is
    // dropped while all five are cleared, then restored.
    m_units->setExclusive(false);
    for (QRadioButton* o : m_Option) o->setChecked(false);
    m_units->setExclusive(true);
}
