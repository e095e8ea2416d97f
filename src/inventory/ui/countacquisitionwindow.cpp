/*
 * Base window that acquires a count file into a month's inventory and then offers to print or edit
 * that month. A subclass supplies the file (countFile), the storing (acquire), the follow-up
 * (acquired) and whether to open the editor at once (opensEditor). formLoad fills in today's year
 * and month and loads the store record into the shared state. Each button first validates the two
 * date boxes through boxesMonth. After a successful acquisition, Crea shows the print and edit
 * buttons and hides itself.
 */
#include "inventory/ui/countacquisitionwindow.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/context.h"
#include "common/ui/msgbox.h"
#include "common/ui/printnotice.h"
#include "common/ui/ui.h"
#include "common/ui/widgets.h"
#include "inventory/report.h"
#include "inventory/ui/ord08b.h"
#include "inventory/vat.h"

AcquisitionWindow::AcquisitionWindow(QWidget* parent, const QString& caption, const QString& title)
    : Form(parent) {
    setWindowTitle(caption);
    // Bold label at the given point size, carrying the given object name.
    auto label = [this](const QString& text, const char* name, double points) {
        QLabel* l = widgets::named(new QLabel(text, this), name);
        QFont f = l->font();
        f.setBold(true);
        f.setPointSizeF(points);
        l->setFont(f);
        return l;
    };
    // Centred, bold, at most 10 characters and limited in width.
    auto dateBox = [this](const char* name) {
        QLineEdit* e = widgets::named(new QLineEdit(this), name);
        e->setAlignment(Qt::AlignCenter);
        e->setMaxLength(10);
        QFont f = e->font();
        f.setBold(true);
        f.setPointSize(12);
        e->setFont(f);
        e->setMaximumWidth(ui::twips(1200));
        return e;
    };
    m_Label3 = label(title, "Label3", 13.5);
    m_Label3->setStyleSheet(QStringLiteral("color: blue"));
    auto* line1 = widgets::named(new QFrame(this), "Line1");
    line1->setFrameShape(QFrame::HLine);
    m_Image1 = widgets::named(new QLabel(this), "Image1");
    m_Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(48, 48));
    m_Label10 = label(QStringLiteral("Data Inventario"), "Label10", 12);
    m_Label1 = label(QStringLiteral("Anno"), "Label1", 12);
    m_Label2 = label(QStringLiteral("Mese"), "Label2", 12);
    m_annow = dateBox("annow");
    m_mesew = dateBox("mesew");
    m_Command1 =
        widgets::named(new QPushButton(QStringLiteral("Crea Inventario"), this), "Command1");
    m_Command4 =
        widgets::named(new QPushButton(QStringLiteral("Stampa Inventario"), this), "Command4");
    m_Command5 =
        widgets::named(new QPushButton(QStringLiteral("Modifica Inventario"), this), "Command5");
    m_Annulla = widgets::named(new QPushButton(QStringLiteral("Annulla"), this), "Annulla");
    // working boxes of the line in hand, never shown
    for (const char* name : {"Text1", "Text2", "Text3", "desarw", "imbalw", "prezzw", "ivaw"}) {
        QLineEdit* e = widgets::named(new QLineEdit(this), name);
        e->hide();
        // Only Text1 is kept, for the text set when a file is finished.
        if (qstrcmp(name, "Text1") == 0) m_Text1 = e;
    }

    auto* top = new QHBoxLayout;
    top->addWidget(m_Label3, 1);
    top->addWidget(m_Annulla, 0, Qt::AlignTop);
    auto* date = new QGridLayout;
    // The image and the date caption span both grid rows, with each box below its label. Column 4
    // takes the spare width, so the boxes stay left.
    date->addWidget(m_Image1, 0, 0, 2, 1);
    date->addWidget(m_Label10, 0, 1, 2, 1);
    date->addWidget(m_Label1, 0, 2, Qt::AlignCenter);
    date->addWidget(m_Label2, 0, 3, Qt::AlignCenter);
    date->addWidget(m_annow, 1, 2);
    date->addWidget(m_mesew, 1, 3);
    date->setColumnStretch(4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_Command1);
    buttons->addWidget(m_Command4);
    buttons->addWidget(m_Command5);
    buttons->addStretch();
    m_layout = new QVBoxLayout(this);
    m_layout->addLayout(top);
    m_layout->addWidget(line1);
    m_layout->addLayout(date);
    m_layout->addLayout(buttons);
    m_layout->addStretch();
    // Tab order starts at Crea, then runs through the date boxes to the other buttons and Annulla.
    setTabOrder(m_Command1, m_annow);
    setTabOrder(m_annow, m_mesew);
    setTabOrder(m_mesew, m_Command4);
    setTabOrder(m_Command4, m_Command5);
    setTabOrder(m_Command5, m_Annulla);
    resize(ui::twips(9000), ui::twips(4200));

    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape clicks Annulla, which closes the window.
    connect(esc, &QShortcut::activated, m_Annulla, &QPushButton::click);
    connect(m_Command1, &QPushButton::clicked, this, &AcquisitionWindow::creaInventario);
    connect(m_Command4, &QPushButton::clicked, this, &AcquisitionWindow::stampaInventario);
    connect(m_Command5, &QPushButton::clicked, this, &AcquisitionWindow::modificaInventario);
    connect(m_Annulla, &QPushButton::clicked, this, &QWidget::close);
}

void AcquisitionWindow::formLoad() {
    // Print and edit stay hidden until an acquisition succeeds in this window.
    m_Command4->hide();
    m_Command5->hide();
    const QDate today = clock_::today();
    m_annow->setText(QString::number(today.year()));
    m_mesew->setText(QString::number(today.month()));
    inventory::state().w_datiazi = inventory::readStoreRecord();
    m_Command1->setFocus();
}

std::optional<inventory::Month> AcquisitionWindow::boxesMonth() {
    const std::optional<inventory::Month> m =
        inventory::checkMonth(m_annow->text(), m_mesew->text());
    // The message is shown here, so callers only return on an empty result.
    if (!m) msg::show(inventory::kCountDateMessage);
    return m;
}

void AcquisitionWindow::creaInventario() {
    const std::optional<inventory::Month> m = boxesMonth();
    if (!m) return;
    const CountFile file = countFile();
    // A refusal stops the run before the file is read.
    if (!file.refusal.isEmpty()) {
        msg::show(file.refusal, msg::Icon::Critical);
        return;
    }
    QString error;
    const std::optional<QByteArray> content = inventory::readCountFile(file.path, &error);
    if (!content) {
        // No error text means the file was simply not there.
        msg::show(error.isEmpty() ? inventory::kCountFileMissing : error, msg::Icon::Critical);
        return;
    }
    // The wait cursor is restored before runEnded and before any message, so a message never shows
    // under it.
    runStarting();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const inventory::AcquireResult r = acquire(*content, m->anno, m->mese);
    QApplication::restoreOverrideCursor();
    runEnded(r.ok);
    if (!r.ok) {
        msg::show(r.error, msg::Icon::Critical);
        return;
    }
    // Only a successful acquisition reaches the follow-up, so a file is handled only after its
    // rows are stored.
    acquired(file.path);
    m_Text1->setText(QStringLiteral(" File Terminato....."));
    m_Command5->show();
    m_Command4->show();
    m_Command1->hide();
    if (opensEditor()) modificaInventario();
}

void AcquisitionWindow::stampaInventario() {
    const std::optional<inventory::Month> m = boxesMonth();
    if (!m) return;
    // The notice is painted before the blocking print work. It is unloaded afterwards whether or
    // not printing succeeded.
    if (Form* notice = forms::showWindow(QStringLiteral("prt01"))) ui::paintBeforeWork(notice);
    platform::PrintJob job(QStringLiteral("Inventario"));
    QString error;
    const std::optional<inventory::ReportResult> r =
        inventory::printMonth(job, m->anno, m->mese, &error);
    forms::unloadWindow(QStringLiteral("prt01"));
    if (!r)
        msg::show(error, msg::Icon::Critical);
    else
        ui::tellPrintOutcome(r->outcome, ui::PrintFailure::ReasonOnly);
}

void AcquisitionWindow::modificaInventario() {
    const std::optional<inventory::Month> m = boxesMonth();
    if (!m) return;
    // The month has already passed checkMonth. It reaches the editor through ctx(), so it is set
    // before this window unloads and ord08b opens.
    ctx().w_anno_sel = qint16(m->anno);
    ctx().w_mese_sel = qint16(m->mese);
    unloadMe();
    forms::show<ord08b>();
}
