/*
 * Turns an order file from another point of sale into a new order of this store. formLoad lists
 * the pending order files and fills the year, last-order and first-free boxes from the database.
 * Choosing a row calls select, which stores the file's full path in m_file and in the context.
 * importa checks the selection and the boxes, reads and parses the file, writes it to the database
 * while driving the progress bar, puts the new order's key and data in the context, deletes the
 * file, closes the window and opens ord02. importa needs select to have run first, or it stops at
 * the empty m_file.
 */
#include "transmission/ui/arc04.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/context.h"
#include "common/db.h"
#include "common/numbers.h"
#include "common/ui/msgbox.h"
#include "common/ui/ui.h"
#include "common/ui/widgets.h"
#include "orders/orderstore.h"
#include "platform/paths.h"
#include "platform/reasons.h"
#include "transmission/branchorder.h"
#include "transmission/pendingfiles.h"

arc04::arc04(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Acquisizione Ordini da altri Punti Vendita"));
    m_Label1 = widgets::named(new QLabel(QStringLiteral("Elenco ordini "), this), "Label1");
    m_File1 = widgets::named(new QListWidget(this), "File1");
    m_annow = widgets::named(new QLineEdit(this), "annow");
    // The year takes at most 4 typed characters; the two order numbers below take 5.
    widgets::limitTyping(m_annow, 4);
    m_numulw = widgets::named(new QLineEdit(this), "numulw");
    widgets::limitTyping(m_numulw, 5);
    m_numerow = widgets::named(new QLineEdit(this), "numerow");
    widgets::limitTyping(m_numerow, 5);
    m_label2 = widgets::named(
        new QLabel(QStringLiteral("Selezionare un ordine e cliccare su OK..."), this), "label2");
    m_ProgressBar1 = widgets::named(new QProgressBar(this), "ProgressBar1");
    // The write callback passes its positions straight to setValue, so they are read in the range
    // 0 to kProgressMax.
    m_ProgressBar1->setRange(0, transmission::kProgressMax);
    m_ProgressBar1->setValue(0);
    m_ProgressBar1->setTextVisible(false);
    // The bar stays hidden until an import starts writing.
    m_ProgressBar1->setVisible(false);
    m_Command1 = widgets::named(
        new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), {}, this), "Command1");
    m_Command1->setToolTip(QStringLiteral("OK"));
    m_Command2 = widgets::named(
        new QPushButton(style()->standardIcon(QStyle::SP_BrowserStop), {}, this), "Command2");
    for (QPushButton* b : {m_Command1, m_Command2}) b->setIconSize(QSize(32, 32));

    auto* boxes = new QGridLayout;
    boxes->addWidget(widgets::named(new QLabel(QStringLiteral("Anno"), this), "Label3"), 0, 0);
    boxes->addWidget(m_annow, 0, 1);
    boxes->addWidget(widgets::named(new QLabel(QStringLiteral("Ultimo Ordine"), this), "Label4"), 1,
                     0);
    boxes->addWidget(m_numulw, 1, 1);
    boxes->addWidget(widgets::named(new QLabel(QStringLiteral("Primo Libero"), this), "Label5"), 2,
                     0);
    boxes->addWidget(m_numerow, 2, 1);

    auto* right = new QVBoxLayout;
    right->addLayout(boxes);
    right->addWidget(m_label2);
    right->addWidget(m_ProgressBar1);
    right->addWidget(m_Command1, 0, Qt::AlignHCenter);
    right->addWidget(m_Command2, 0, Qt::AlignHCenter);
    right->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(m_Label1);
    left->addWidget(m_File1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    // The row's text is a bare file name; select joins it to drive\omba.
    ui::onRowChosen(m_File1, [this](const QModelIndex& row) { select(row.data().toString()); });
    connect(m_Command1, &QPushButton::clicked, this, &arc04::importa);
    connect(m_Command2, &QPushButton::clicked, this, &arc04::unloadMe);
}

void arc04::formLoad() {
    ModuleContext& c = ctx();
    m_File1->addItems(transmission::pendingOrderFiles(c.drive));
    m_annow->setText(QString::number(clock_::today().year()));
    // w_anno starts as the current year as shown in the box.
    c.w_anno = m_annow->text().toInt();
    QString error;
    const auto d = db::mainOrTell();
    // Without the database the number boxes stay empty and w_numero is left unchanged.
    if (!d) return;
    // The last order is shown as the first free number minus one: a next number of 125 shows 124
    // as the last.
    m_numerow->setText(QString::number(orders::nextOrderNumber(*d, c.w_anno)));
    c.w_numero = m_numerow->text().toInt();
    m_numulw->setText(QString::number(c.w_numero - 1));
}

void arc04::select(const QString& name) {
    ModuleContext& c = ctx();
    // w_file_term gets the same path in its backslash form.
    c.w_file_term = c.drive + QStringLiteral("\\omba\\") + name;
    // the whole path, not the 30 characters of w_file_term, names the file read and deleted
    m_file = platform::paths::native(c.drive + QStringLiteral("\\omba\\") + name);
}

void arc04::importa() {
    // Nothing has been chosen yet, so m_file is still empty.
    if (m_file.isEmpty()) {
        msg::show(
            QStringLiteral("Nessun ordine selezionato: selezionare un ordine e cliccare su OK..."));
        return;
    }
    const QString numero = m_numerow->text().trimmed();
    // The box is only checked here: an empty box or a lone "0" stops the import. The number
    // actually written is the one that writeBranchOrder returns.
    if (numero.isEmpty() || numero == QLatin1String("0")) {
        msg::show(QStringLiteral(" Attenzione !!     Devi Inserire il numero dell' Ordine "));
        return;
    }
    // The year must parse as a 32-bit integer between 1 and 9999, so "abc" or "0" is rejected.
    const auto year = num::typedInt32(m_annow->text());
    if (!year || *year < 1 || *year > 9999) {
        msg::show(QStringLiteral("L'anno \"%1\" non è valido.").arg(m_annow->text()),
                  msg::Icon::Critical);
        return;
    }
    // Messages name only the file, not its whole path.
    const QString name = QFileInfo(m_file).fileName();
    QFile f(m_file);
    if (!f.open(QIODevice::ReadOnly)) {
        msg::show(QStringLiteral("Il file %1 non si può leggere: %2")
                      .arg(name, platform::reason::file(f)),
                  msg::Icon::Critical);
        return;
    }
    const QByteArray bytes = f.readAll();
    // The file is closed once read, so it is no longer open when it is removed after the write.
    f.close();
    QString error;
    // Parsing is given the current year, while the year typed in the box goes to the write below.
    const auto order = transmission::readBranchOrder(bytes, clock_::today().year(), &error);
    if (!order) {
        msg::show(QStringLiteral("Il file %1 non si può acquisire: %2").arg(name, error),
                  msg::Icon::Critical);
        return;
    }
    const auto d = db::mainOrTell();
    // The file is read and parsed before the database is touched, so a bad file changes nothing.
    if (!d) return;
    ModuleContext& c = ctx();
    m_ProgressBar1->setValue(0);
    m_ProgressBar1->setVisible(true);
    // OK is hidden so it cannot start a second write; only a failed write shows it again.
    m_Command1->setVisible(false);
    const auto key = transmission::writeBranchOrder(
        *d, *order, *year, c.storeListino,  // the file gives no price list
        [this](int position) {
            m_ProgressBar1->setValue(position);
            // Repainting inside the callback keeps the bar moving during a long write.
            msg::paintDuringAction();
        },
        &error);
    if (!key) {
        m_Command1->setVisible(true);
        msg::show(QStringLiteral("L'ordine del file %1 non è stato scritto: %2").arg(name, error),
                  msg::Icon::Critical);
        return;
    }
    // After the write the context names the new order: its key, its date at midnight, its customer
    // and its site.
    c.w_anno = key->anno;
    c.w_numero = key->numero;
    c.w_data = QDateTime(order->dataor, QTime(0, 0));
    c.w_codcliente = order->cliente;
    c.w_codsede = order->codsede;
    // A failed delete does not undo the written order; it only raises a warning.
    if (!QFile::remove(m_file))
        msg::show(QStringLiteral(
                      "L'ordine %1 è stato acquisito, ma il file %2 non si è potuto cancellare: "
                      "cancellarlo prima di acquisire altri ordini.")
                      .arg(key->numero)
                      .arg(name),
                  msg::Icon::Warning);
    if (Form* main = forms::loadedWindow(QStringLiteral("Main"))) main->reloadData();
    // This window unloads before ord02 is shown.
    unloadMe();
    forms::showWindow(QStringLiteral("ord02"));
}
