/*
 * A window that prints the article price list between two codes typed by the user. print opens the
 * main database and builds a header from the two boxes, the cooperative's name and town from the
 * settings, and today's date. It hands the header, with a print job, to
 * articleprints::printPriceList. A successful print is reported and closes the window; a failed
 * one leaves it open with the boxes as typed.
 */
#include "articles/ui/prt02.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "articles/articleprints.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/ui/msgbox.h"
#include "common/ui/printnotice.h"
#include "common/ui/ui.h"
#include "common/ui/widgets.h"
#include "platform/settings.h"

using widgets::named;

prt02::prt02(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Stampa Listino Articoli"));
    m_Text1 = named(new QLineEdit(this), "Text1");
    m_Text2 = named(new QLineEdit(this), "Text2");
    // an article code has six digits: the page title repeats both boxes
    m_Text1->setMaxLength(6);
    m_Text2->setMaxLength(6);
    m_Command1 = named(new QPushButton(QStringLiteral("Stampa"), this), "Command1");
    m_Command1->setDefault(true);
    m_Command2 = named(new QPushButton(QStringLiteral("Annulla"), this), "Command2");
    m_Label3 = named(new QLabel(QStringLiteral("Stampa in Corso ...."), this), "Label3");

    auto* fields = new QGridLayout;
    fields->addWidget(named(new QLabel(QStringLiteral("Dall' Articolo"), this), "Label1"), 0, 0);
    fields->addWidget(m_Text1, 0, 1);
    fields->addWidget(named(new QLabel(QStringLiteral("All' Articolo"), this), "label2"), 1, 0);
    fields->addWidget(m_Text2, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_Label3);
    buttons->addStretch();
    buttons->addWidget(m_Command1);
    buttons->addWidget(m_Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(m_Command1, &QPushButton::clicked, this, &prt02::print);
    connect(m_Command2, &QPushButton::clicked, this, &prt02::unloadMe);
}

// The boxes start at 1 and 99999. The progress label stays hidden until a print starts.
void prt02::formLoad() {
    m_Label3->hide();
    m_Text1->setText(QStringLiteral("1"));
    m_Text2->setText(QStringLiteral("99999"));
}

void prt02::print() {
    QString error;
    const auto db = db::mainOrTell();
    // Returns before the label shows, so a database that cannot be opened leaves the window as it
    // was.
    if (!db) return;
    m_Label3->show();
    // The label is painted before the print blocks, so it is visible while the print runs.
    ui::paintBeforeWork(m_Label3);
    const articleprints::PriceListHeader header{
        m_Text1->text(), m_Text2->text(), platform::Settings::text(platform::Key::CoopName),
        platform::Settings::text(platform::Key::CoopTown), clock_::today()};
    platform::PrintJob job(QStringLiteral("Listino"));
    platform::PrintOutcome outcome;
    // On failure the label is hidden again and the window stays open for another try.
    if (!articleprints::printPriceList(*db, header, job, &outcome, &error)) {
        m_Label3->hide();
        msg::show(error, msg::Icon::Critical);
        return;
    }
    // Reported only after a successful print; the window then closes.
    ui::tellPrintOutcome(outcome);
    unloadMe();
}
