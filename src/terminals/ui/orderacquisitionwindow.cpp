/*
 * Base window for the terminal acquisition windows: it builds the widgets they share and the
 * helpers they call in turn. The constructor creates the heading, the customer box, the year,
 * number and date boxes, the progress bar and the read-only work boxes, and starts m_layout with
 * the heading and a rule; subclasses place everything else. The usual order is loadStore and
 * proposeOrder on load, startRun when a run begins, showProgress from progress callbacks,
 * clearWorkBoxes for each record, and handOver once the order is written, which puts the order
 * into the module context and opens "ord02".
 */
#include "terminals/ui/orderacquisitionwindow.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/context.h"
#include "common/dates.h"
#include "common/db.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"
#include "orders/orderimport.h"
#include "terminals/orderacquisition.h"
#include "terminals/ui/windowparts.h"

namespace terminals {

AcquisitionWindow::AcquisitionWindow(QWidget* parent, const QString& caption,
                                     const QString& heading)
    : Form(parent) {
    setWindowTitle(caption);
    m_Label3 = widgets::named(new QLabel(heading, this), "Label3");
    QFont f = m_Label3->font();
    f.setPointSize(12);
    f.setBold(true);
    m_Label3->setFont(f);
    m_Label3->setStyleSheet(QStringLiteral("color: blue"));
    m_desclw = widgets::named(new QLineEdit(this), "desclw");
    // The year box takes at most 4 characters, the number box 5 and the date box 10.
    m_annow = box("annow", 4);
    m_numerow = box("numerow", 5);
    m_datorw = box("datorw", 10);
    m_ProgressBar1 = widgets::named(new QProgressBar(this), "ProgressBar1");
    m_ProgressBar1->setRange(0, orders::import::kProgressMax);
    m_ProgressBar1->setValue(0);
    m_Text1 = box("Text1", 20);
    m_Text2 = box("Text2", 13);
    m_Text3 = box("Text3", 4);
    // A maxLength of 0 leaves these boxes without a typing limit.
    m_desarw = box("desarw", 0);
    m_imbalw = box("imbalw", 0);
    m_prezzw = box("prezzw", 0);
    m_ivaw = box("ivaw", 0);
    // The work boxes are filled only by code, so they are made read-only.
    for (QLineEdit* w : {m_Text1, m_Text2, m_Text3, m_desarw, m_imbalw, m_prezzw, m_ivaw})
        w->setReadOnly(true);

    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(m_Label3);
    auto* rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("Line1"));
    rule->setFrameShape(QFrame::HLine);
    m_layout->addWidget(rule);
}

QLineEdit* AcquisitionWindow::box(const char* name, int maxLength) {
    auto* e = widgets::named(new QLineEdit(this), name);
    e->setAlignment(Qt::AlignRight);
    // Only a positive length is applied; 0 or less means no limit.
    if (maxLength > 0) widgets::limitTyping(e, maxLength);
    return e;
}

QPushButton* AcquisitionWindow::pictureButton(const char* name, const QString& caption, int icon) {
    auto* b = widgets::named(
        new QPushButton(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)), caption,
                        this),
        name);
    b->setIconSize(QSize(32, 32));
    return b;
}

std::optional<platform::Database> AcquisitionWindow::loadStore(Store* store) {
    m_datorw->setText(dates::formatDmy(clock_::today()));
    m_desclw->setText(customerBoxText());
    auto db = db::mainOrTell();
    if (!db) {
        // The window is unloaded and the empty optional returned, so the caller stops its own
        // load.
        unloadMe();
        return db;
    }
    *store = readStore(*db);
    // w_dsccliente changes only when the store's record is found; otherwise it keeps its earlier
    // value.
    if (store->found) ctx().w_dsccliente = store->dsccliente;
    return db;
}

void AcquisitionWindow::proposeOrder(const platform::Database& db) {
    ModuleContext& c = ctx();
    m_annow->setText(QString::number(clock_::today().year()));
    // w_anno is read back from the box, so both hold the same year.
    c.w_anno = m_annow->text().toInt();
    QString error;
    // On an error the message is shown, and the box and w_numero still take the number that came
    // back.
    m_numerow->setText(QString::number(orders::nextOrderNumber(db, c.w_anno, &error)));
    if (!error.isEmpty()) msg::show(error, msg::Icon::Critical);
    c.w_numero = m_numerow->text().toInt();
}

void AcquisitionWindow::startRun(QWidget* button) {
    m_ProgressBar1->setValue(0);
    m_ProgressBar1->show();
    button->hide();
}

void AcquisitionWindow::showProgress(int shown) {
    m_ProgressBar1->setValue(shown);
    // m_paints keeps counting across runs, and each 64th call repaints the window.
    if (++m_paints % 64 == 0) msg::paintDuringAction();
}

void AcquisitionWindow::clearWorkBoxes() {
    for (QLineEdit* w : {m_desarw, m_imbalw, m_Text3, m_prezzw, m_ivaw, m_Text1}) w->clear();
}

void AcquisitionWindow::handOver(qint32 anno, qint32 numero, const QDate& dataor, int lines) {
    ModuleContext& c = ctx();
    c.w_anno = anno;
    c.w_numero = numero;
    // The order date is stored at midnight of dataor.
    c.w_data = QDateTime(dataor, QTime(0, 0));
    // w_ultimariga is a qint16, so the count is capped: 40000 lines are stored as 32767.
    c.w_ultimariga = qint16(qMin(lines, 32767));
    m_Text1->setText(QString::fromUtf8(kFinished));
    // This window is unloaded before the order editor is opened by its registered name.
    unloadMe();
    forms::showWindow(QStringLiteral("ord02"));
}

}  // namespace terminals
