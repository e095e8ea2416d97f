/*
 * Prints one month's inventory. The boxes start at today's year and month, and the context is set
 * to that month. Stampa refuses anything but whole numbers, then shows the "in progress" label and
 * disables the button. It prints through printMonth, reports the outcome and closes the window,
 * whatever happened.
 */
#include "inventory/ui/prt01a.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/context.h"
#include "common/numbers.h"
#include "common/ui/msgbox.h"
#include "common/ui/printnotice.h"
#include "common/ui/ui.h"
#include "common/ui/widgets.h"
#include "inventory/report.h"

prt01a::prt01a(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Stampanti"));
    m_Label3 = widgets::named(new QLabel(QStringLiteral("Anno"), this), "Label3");
    m_Annow = widgets::named(new QLineEdit(this), "Annow");
    m_Label2 = widgets::named(new QLabel(QStringLiteral("Mese"), this), "Label2");
    m_mesew = widgets::named(new QLineEdit(this), "mesew");
    m_Command1 = widgets::named(new QPushButton(QStringLiteral("Stampa"), this), "Command1");
    m_Label1 = widgets::named(new QLabel(QStringLiteral("Stampa In Corso..."), this), "Label1");
    m_Image1 = widgets::named(new QLabel(this), "Image1");
    m_Image1->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    m_Command1->setDefault(true);

    auto* fields = new QGridLayout;
    fields->addWidget(m_Image1, 0, 0, 2, 1);
    fields->addWidget(m_Label3, 0, 1);
    fields->addWidget(m_Annow, 0, 2);
    fields->addWidget(m_Label2, 1, 1);
    fields->addWidget(m_mesew, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_Label1);
    layout->addWidget(m_Command1);
    setTabOrder(m_Annow, m_mesew);
    setTabOrder(m_mesew, m_Command1);

    connect(m_Command1, &QPushButton::clicked, this, &prt01a::stampa);
}

void prt01a::formLoad() {
    // The progress label stays hidden until a print starts.
    m_Label1->hide();
    const QDate today = clock_::today();
    m_Annow->setText(QString::number(today.year()));
    m_mesew->setText(QString::number(today.month()));
    // The context takes today's month on load, before anything is printed.
    ctx().w_anno_sel = qint16(today.year());
    ctx().w_mese_sel = qint16(today.month());
}

void prt01a::stampa() {
    // whole numbers only: a box of other text is refused before anything is printed
    const std::optional<int16_t> anno = num::typedInt16(m_Annow->text());
    const std::optional<int16_t> mese = num::typedInt16(m_mesew->text());
    // Both parses must agree. For example, if typedInt16 gave 2024 for "2024.5", typedNumber's
    // 2024.5 would differ and the message would appear.
    if (!anno || !mese || num::typedNumber(m_Annow->text()) != double(*anno) ||
        num::typedNumber(m_mesew->text()) != double(*mese)) {
        msg::show(QStringLiteral("Attenzione !!  Anno e Mese devono essere numeri interi."));
        return;
    }
    m_Label1->show();
    // Disabled so the print cannot be started a second time while it runs; the window closes
    // afterwards, so the button is never enabled again.
    m_Command1->setEnabled(false);
    ui::paintBeforeWork(m_Label1);
    // The context is set to the month being printed.
    ctx().w_anno_sel = *anno;
    ctx().w_mese_sel = *mese;
    platform::PrintJob job(QStringLiteral("Inventario"));
    QString error;
    const std::optional<inventory::ReportResult> r =
        inventory::printMonth(job, *anno, *mese, &error);
    // Nothing returned means printMonth failed with the message in error; otherwise the print
    // outcome is reported.
    if (!r)
        msg::show(error, msg::Icon::Critical);
    else
        ui::tellPrintOutcome(r->outcome, ui::PrintFailure::ReasonOnly);
    // Closes on success and on failure alike.
    unloadMe();
}
