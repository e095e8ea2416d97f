/*
 * Lets the user pick an article by code, typed or taken from a description list, and opens its
 * card. The combo shows desart from a query model over articolo; choosing a line puts its codart
 * in the code box. OK checks the code, hands it to the card through ctx().w_articolo and clears
 * both boxes for the next search.
 */
#include "articles/ui/art01.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "articles/ui/art03.h"
#include "common/context.h"
#include "common/db.h"
#include "common/numbers.h"
#include "common/ui/msgbox.h"
#include "platform/querymodel.h"

art01::art01(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Ricerca articoli"));
    m_Dat1art = new platform::QueryModel(this);
    m_DBCombo1 = new QComboBox(this);
    m_DBCombo1->setObjectName(QStringLiteral("DBCombo1"));
    m_DBCombo1->setModel(m_Dat1art);
    // Column 1 is desart, so the list shows descriptions while column 0 keeps the code that
    // descriptionChosen copies.
    m_DBCombo1->setModelColumn(1);
    m_DBCombo1->setMinimumContentsLength(30);
    m_Text1 = new QLineEdit(this);
    m_Text1->setObjectName(QStringLiteral("Text1"));
    m_Command1 = new QPushButton(QStringLiteral("OK"), this);
    m_Command1->setObjectName(QStringLiteral("Command1"));
    m_Command1->setDefault(true);
    m_Command2 = new QPushButton(QStringLiteral("Annulla"), this);
    m_Command2->setObjectName(QStringLiteral("Command2"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Codice "), m_Text1);
    fields->addRow(QStringLiteral("Descrizione Articolo"), m_DBCombo1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_Command1);
    buttons->addWidget(m_Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Inserisci il codice articolo o ricercalo nella descrizione "), this));
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(m_DBCombo1, &QComboBox::activated, this, &art01::descriptionChosen);
    connect(m_Command1, &QPushButton::clicked, this, &art01::ok);
    connect(m_Command2, &QPushButton::clicked, this, &art01::cancel);
}

void art01::formLoad() {
    if (const auto db = db::mainOrTell()) {
        QString error;
        // the descriptions are fetched as the list scrolls
        if (!m_Dat1art->run(
                *db, QStringLiteral("SELECT codart, desart FROM articolo ORDER BY desart, codart"),
                {}, &error))
            msg::show(error, msg::Icon::Critical);
    }
    // No description is chosen at the start, and no article is passed on until OK.
    m_DBCombo1->setCurrentIndex(-1);
    ctx().w_articolo = 0;
}

void art01::descriptionChosen(int index) {
    if (index < 0) return;
    m_Text1->setText(m_Dat1art->data(m_Dat1art->index(index, 0)).toString());
}

void art01::ok() {
    const QString text = m_Text1->text().trimmed();
    if (text.isEmpty()) return;
    // Text that typedInt32 does not accept gets a message instead of opening a card.
    const auto code = num::typedInt32(text);
    if (!code) {
        msg::show(QStringLiteral("ATTENZIONE !!! Codice articolo non valido !!!"),
                  msg::Icon::Information);
        return;
    }
    // Set before the card opens: art03's formLoad reads the article from here and resets it to 0.
    ctx().w_articolo = *code;
    forms::show<art03>();
    m_Text1->clear();
    m_DBCombo1->setCurrentIndex(-1);
}

void art01::cancel() {
    // Cancelling leaves no article code in the context.
    ctx().w_articolo = 0;
    close();
}
