/*
 * Shows one article's card in boxes that are mostly read-only: formLoad reads the article in
 * ctx().w_articolo through articlecard, turns it into a Card and fills the boxes, or warns when it
 * does not exist. The alternative unit is the only value this window saves: each click steps it
 * through orders::nextUnit and Command2 saves it for the shown code. Command1 passes the shown
 * code in ctx().w_codart_ean and opens the EAN window, which the destructor unloads with the card.
 */
#include "articles/ui/art03.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "articles/articlecard.h"
#include "articles/ui/aggean.h"
#include "common/context.h"
#include "common/db.h"
#include "common/numbers.h"
#include "common/ui/msgbox.h"
#include "common/ui/ui.h"
#include "orders/orderlines.h"

namespace {
// Sets a widget's object name and returns the widget, so it is made and named in one expression.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
}  // namespace

art03::art03(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Visualizzazione Articoli"));
    auto box = [this](const char* name) {
        auto* b = named(new QLineEdit(this), name);
        b->setReadOnly(true);
        return b;
    };
    m_codarw = box("codarw");
    m_desarw = box("desarw");
    // Wide enough for about 36 characters of description.
    m_desarw->setMinimumWidth(m_desarw->fontMetrics().horizontalAdvance(QString(36, 'X')));
    m_umarw = box("umarw");
    m_eanw1 = box("eanw1");
    m_imbarw = box("imbarw");
    m_przarw = box("przarw");
    m_ivaarw = box("ivaarw");
    m_Przivw = box("Przivw");
    m_przpubw = box("przpubw");
    m_Margw = box("Margw");
    m_desfow = box("desfow");
    m_desgrw = box("desgrw");
    m_Stato = box("Stato");
    m_przoffw = box("przoffw");
    m_variaw = box("variaw");
    m_data1w = box("data1w");
    m_data2w = box("data2w");
    // Not read-only like the others, but held to two characters; clicks change it, see
    // eventFilter.
    m_umaltw = named(new QLineEdit(this), "umaltw");
    m_umaltw->setMaxLength(2);
    m_Label19 = named(new QLabel(this), "Label19");
    m_flag1w = named(new QCheckBox(QStringLiteral("In Offerta"), this), "flag1w");
    // Shows the offer flag only; the user cannot toggle it.
    m_flag1w->setEnabled(false);
    m_mag = named(new QRadioButton(QStringLiteral("Magazzino"), this), "mag");
    m_del = named(new QRadioButton(QStringLiteral("Delivery"), this), "del");
    m_Command1 = named(new QPushButton(QStringLiteral("Altri Ean"), this), "Command1");
    m_Command2 =
        named(new QPushButton(QStringLiteral("Conferma Cancellazione Ordini"), this), "Command2");
    m_Cmdann = named(new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), {}, this),
                     "Cmdann");
    m_Cmdann->setIconSize(QSize(32, 32));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Codice Articolo"), m_codarw);
    fields->addRow(QStringLiteral("Descrizione "), m_desarw);
    fields->addRow(QStringLiteral("Unità di misura"), m_umarw);
    fields->addRow(QStringLiteral("Codice EAN"), m_eanw1);
    fields->addRow(QStringLiteral("Imballo"), m_imbarw);
    fields->addRow(QStringLiteral("Prezzo di Cessione"), m_przarw);
    fields->addRow(QStringLiteral("Iva %"), m_ivaarw);
    fields->addRow(QStringLiteral("Prezzo Ivato"), m_Przivw);
    fields->addRow(QStringLiteral("Prezzo consigliato al pubblico\n(incluso Iva)"), m_przpubw);
    fields->addRow(QStringLiteral("Margine"), m_Margw);
    fields->addRow(QStringLiteral("Fornitore"), m_desfow);
    fields->addRow(QStringLiteral("Gruppo Merc."), m_desgrw);
    fields->addRow(QStringLiteral("Stato"), m_Stato);

    auto* offer = new QGroupBox(QStringLiteral("Prezzo Promozione"), this);
    auto* offerFields = new QFormLayout(offer);
    offerFields->addRow(QStringLiteral("Prezzo offerta"), m_przoffw);
    offerFields->addRow(QStringLiteral("% Variazione"), m_variaw);
    offerFields->addRow(QStringLiteral("Sellin Dal"), m_data1w);
    offerFields->addRow(QStringLiteral("Al"), m_data2w);
    offerFields->addRow(m_Label19);
    offerFields->addRow(m_flag1w);

    auto* state = new QGroupBox(QStringLiteral("Stato Prodotto"), this);
    auto* stateLayout = new QVBoxLayout(state);
    stateLayout->addWidget(m_mag);
    stateLayout->addWidget(m_del);

    auto* altUnit = new QGroupBox(QStringLiteral("Unità di misura alternativa"), this);
    auto* altLayout = new QHBoxLayout(altUnit);
    altLayout->addWidget(m_umaltw);

    auto* side = new QVBoxLayout;
    side->addWidget(offer);
    side->addWidget(state);
    side->addWidget(altUnit);
    side->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_Command1);
    buttons->addWidget(m_Command2);
    buttons->addStretch();
    buttons->addWidget(m_Cmdann);

    auto* top = new QHBoxLayout;
    top->addLayout(fields, 2);
    top->addLayout(side, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // The filter handles presses on the alternative unit box and double clicks on the EAN box.
    m_umaltw->installEventFilter(this);
    m_eanw1->installEventFilter(this);
    connect(m_Command1, &QPushButton::clicked, this, &art03::otherEans);
    connect(m_Command2, &QPushButton::clicked, this, &art03::saveUnit);
    connect(m_Cmdann, &QPushButton::clicked, this, &art03::close);
}

// The EAN window opened from this card is unloaded along with it.
art03::~art03() { forms::unload<aggean>(); }

void art03::formLoad() {
    // without a database the opener has said why
    if (const auto db = db::mainOrTell()) {
        QString err;
        const std::optional<QSqlRecord> article =
            articlecard::readArticle(*db, ctx().w_articolo, &err);
        // No record with an error text means the read failed; no record without one means the
        // article does not exist.
        if (!article && !err.isEmpty())
            msg::show(err, msg::Icon::Critical);  // the article may well exist
        else if (!article)
            msg::box({QStringLiteral("Attenzione Articolo non esiste. Procedi con la creazione"),
                      QString(), msg::Icon::None, msg::Buttons::YesNo, 1});
        else
            showCard(articlecard::cardOf(*article));
    }
    // Reset after every load, so each opening needs the opener to set the code again.
    ctx().w_articolo = 0;
}

void art03::showCard(const articlecard::Card& c) {
    m_codarw->setText(c.codarw);
    m_desarw->setText(c.desarw);
    m_umarw->setText(c.umarw);
    m_umaltw->setText(c.umaltw);
    m_imbarw->setText(c.imbarw);
    m_przarw->setText(c.przarw);
    m_przoffw->setText(c.przoffw);
    m_variaw->setText(c.variaw);
    m_data1w->setText(c.data1w);
    m_data2w->setText(c.data2w);
    m_Label19->setText(c.Label19);
    m_ivaarw->setText(c.ivaarw);
    m_Przivw->setText(c.Przivw);
    m_flag1w->setChecked(c.flag1w);
    m_mag->setChecked(c.mag);
    // m_del gets the opposite of mag, so exactly one of the two radio buttons is checked.
    m_del->setChecked(!c.mag);
    m_Stato->setText(c.Stato);
    m_eanw1->setText(c.eanw1);
    m_desfow->setText(c.desfow);
    m_desgrw->setText(c.desgrw);
    m_przpubw->setText(c.przpubw);
    m_Margw->setText(c.Margw);
    // every box shows its text whole, from the start
    for (QLineEdit* b : findChildren<QLineEdit*>())
        if (b->isReadOnly()) ui::fitText(b);
    // The fitting above skips boxes that are not read-only: the alternative unit box, and the EAN
    // box once double-clicked.
    ui::showFromStart(this);
}

bool art03::eventFilter(QObject* watched, QEvent* event) {
    // A press on the unit box replaces its text with orders::nextUnit of the current one, so
    // repeated presses step through the units; a double click on the EAN box makes it editable.
    if (watched == m_umaltw && event->type() == QEvent::MouseButtonPress)
        m_umaltw->setText(orders::nextUnit(m_umaltw->text()));
    else if (watched == m_eanw1 && event->type() == QEvent::MouseButtonDblClick)
        m_eanw1->setReadOnly(false);
    // Neither case consumes the event; the result is Form::eventFilter's.
    return Form::eventFilter(watched, event);
}

void art03::saveUnit() {
    // The code is that of the shown card's box; with no card shown, or a code typedInt32 rejects,
    // nothing is saved and nothing is said.
    const auto code = num::typedInt32(m_codarw->text());
    if (m_codarw->text().trimmed().isEmpty() || !code) return;
    const auto db = db::mainOrTell();
    if (!db) return;
    QString error;
    if (articlecard::saveAlternativeUnit(*db, *code, m_umaltw->text(), &error))
        msg::show(QStringLiteral("Modifica effettuata"), msg::Icon::Information);
    else if (!error.isEmpty())
        msg::show(error, msg::Icon::Critical);  // an article no longer there says nothing
}

void art03::otherEans() {
    // The text is passed as shown; aggean's formLoad turns it into a number, and a card with no
    // code opens an empty grid.
    ctx().w_codart_ean = m_codarw->text();
    forms::show<aggean>();
}
