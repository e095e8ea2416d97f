/*
 * Asks for the year and month of the inventory to view, filled in with today's date. OK checks the
 * pair with checkMonth. A valid pair is stored in w_anno_sel and w_mese_sel, and the Planorbis
 * editor ord08b opens. Esci zeroes both values and closes.
 */
#include "inventory/ui/ord09.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/context.h"
#include "common/ui/widgets.h"
#include "inventory/inventorydb.h"
#include "inventory/ui/ord08b.h"

Ord09::Ord09(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Selezione invenatario"));
    m_Label3 = widgets::named(
        new QLabel(QStringLiteral("Inserire il mese/anno dell' inventario da visualizzare"), this),
        "Label3");
    m_Label1 = widgets::named(new QLabel(QStringLiteral("Anno"), this), "Label1");
    m_annow = widgets::named(new QLineEdit(this), "annow");
    m_Label4 = widgets::named(new QLabel(QStringLiteral("Mese"), this), "Label4");
    m_mesew = widgets::named(new QLineEdit(this), "mesew");
    m_Image1 = widgets::named(new QLabel(this), "Image1");
    m_Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    m_Command1 = widgets::named(new QPushButton(QStringLiteral("OK"), this), "Command1");
    m_Command2 = widgets::named(new QPushButton(QStringLiteral("Esci"), this), "Command2");
    // Enter in either box triggers OK.
    m_Command1->setDefault(true);

    auto* fields = new QGridLayout;
    fields->addWidget(m_Label1, 0, 0);
    fields->addWidget(m_annow, 0, 1);
    fields->addWidget(m_Label4, 1, 0);
    fields->addWidget(m_mesew, 1, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_Image1);
    top->addWidget(m_Label3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_Command1);
    buttons->addWidget(m_Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // Tab runs year, month, OK, Esci.
    setTabOrder(m_annow, m_mesew);
    setTabOrder(m_mesew, m_Command1);
    setTabOrder(m_Command1, m_Command2);

    connect(m_Command1, &QPushButton::clicked, this, &Ord09::accept);
    connect(m_Command2, &QPushButton::clicked, this, &Ord09::leave);
}

void Ord09::formLoad() {
    const QDate today = clock_::today();
    m_annow->setText(QString::number(today.year()));
    m_mesew->setText(QString::number(today.month()));
}

void Ord09::accept() {
    // out of range or not a number: the window stays as typed, without a word
    const std::optional<inventory::Month> m =
        inventory::checkMonth(m_annow->text(), m_mesew->text());
    if (!m) return;
    // The context is set before ord08b is shown, because its formLoad reads these two values.
    ctx().w_anno_sel = qint16(m->anno);
    ctx().w_mese_sel = qint16(m->mese);
    // This window closes first; the editor then opens on its own.
    unloadMe();
    forms::show<ord08b>();
}

void Ord09::leave() {
    // Zeroed, so no stale month is left for the next window that reads them.
    ctx().w_anno_sel = 0;
    ctx().w_mese_sel = 0;
    unloadMe();
}
