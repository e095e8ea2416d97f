/*
 * Lets the user search for an article by description: the combo lists every description in order,
 * each carrying its code as item data. Picking an entry writes that code into Text1. OK hands the
 * code and the combo's text to w_codart_sel and w_desart_sel and closes the window. Annulla clears
 * both values and closes.
 */
#include "inventory/ui/ord01a.h"

#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "common/context.h"
#include "common/numbers.h"
#include "common/ui/widgets.h"
#include "inventory/inventorydb.h"

Ord01A::Ord01A(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Gestione Inventario / Ricerca Articoli TRAV"));
    m_Label3 = widgets::named(
        new QLabel(QStringLiteral("Inserisci il codice articolo o ricercalo nella descrizione "),
                   this),
        "Label3");
    m_Label1 = widgets::named(new QLabel(QStringLiteral("Codice "), this), "Label1");
    m_Text1 = widgets::named(new QLineEdit(this), "Text1");
    m_Label2 = widgets::named(new QLabel(QStringLiteral("Descrizione Articolo"), this), "Label2");
    m_DBCombo1 = widgets::named(new QComboBox(this), "DBCombo1");
    m_DBCombo1->setEditable(true);
    // NoInsert keeps typed text from ever becoming a new list entry.
    m_DBCombo1->setInsertPolicy(QComboBox::NoInsert);
    m_DBCombo1->setMinimumContentsLength(35);
    m_DBCombo1->completer()->setCompletionMode(QCompleter::PopupCompletion);
    // The completer pops up the descriptions that start with what has been typed.
    m_DBCombo1->completer()->setFilterMode(Qt::MatchStartsWith);
    m_Command1 = widgets::named(new QPushButton(QStringLiteral("OK"), this), "Command1");
    m_Command2 = widgets::named(new QPushButton(QStringLiteral("Annulla"), this), "Command2");

    auto* fields = new QGridLayout;
    fields->addWidget(m_Label1, 0, 0);
    fields->addWidget(m_Text1, 0, 1);
    fields->addWidget(m_Label2, 1, 0);
    fields->addWidget(m_DBCombo1, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_Command1);
    buttons->addWidget(m_Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Label3);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // activated fires only on a user's choice, so the programmatic setCurrentIndex(-1) in formLoad
    // does not clear Text1.
    connect(m_DBCombo1, &QComboBox::activated, this, &Ord01A::chosen);
    connect(m_Command1, &QPushButton::clicked, this, &Ord01A::ok);
    connect(m_Command2, &QPushButton::clicked, this, &Ord01A::annulla);
}

void Ord01A::formLoad() {
    // an articles database that cannot be opened leaves the list empty
    std::optional<platform::Database> db = inventory::articlesDb();
    if (!db) return;
    std::optional<QSqlQuery> q =
        db->query(QStringLiteral("SELECT descrizione, codice FROM articoli ORDER BY descrizione"));
    if (!q) return;
    while (q->next()) m_DBCombo1->addItem(q->value(0).toString(), q->value(1).toString());
    if (!db->finished(*q)) m_DBCombo1->clear();  // not a list that stops short
    // With index -1 and empty edit text, the window opens with nothing selected.
    m_DBCombo1->setCurrentIndex(-1);
    m_DBCombo1->setEditText(QString());
}

void Ord01A::chosen(int index) { m_Text1->setText(m_DBCombo1->itemData(index).toString()); }

void Ord01A::ok() {
    // A code box that does not read as a number passes 0.
    const std::optional<double> code = inventory::cellNumber(m_Text1->text());
    ctx().w_codart_sel = code.value_or(0);
    // On an editable combo this is the edit text, which may be typed and match no entry.
    ctx().w_desart_sel = m_DBCombo1->currentText();
    unloadMe();
}

void Ord01A::annulla() {
    ctx().w_desart_sel = QString();
    ctx().w_codart_sel = 0;
    unloadMe();
}

void Ord01A::passaArticolo() {
    // A code that does not convert to a 32-bit integer gives 0.
    ctx().w_articolo = num::toInt32(m_Text1->text()).value_or(0);
    ctx().w_desart = m_DBCombo1->currentText();
}
