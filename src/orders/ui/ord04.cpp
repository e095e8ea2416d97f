/*
 * Takes a year and a first and last order number, checks them, and deletes that range of orders
 * from the main database. formLoad puts today's year and two zeros in the boxes and hides the
 * success label. confirm passes the three texts to checkOrderRange, which either returns a problem
 * to show or fills the range, and then deletes that range. After a successful deletion the inputs,
 * their labels and the confirm button are hidden, leaving the success label and the exit button.
 */
#include "orders/ui/ord04.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/db.h"
#include "common/ui/msgbox.h"
#include "common/ui/widgets.h"
#include "orders/rangedeletion.h"

ord04::ord04(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Cancella Ordini"));

    m_Label1 = widgets::named(new QLabel(QStringLiteral("Canncellazione Ordini"), this), "Label1");
    QFont big = m_Label1->font();
    big.setPointSize(14);
    big.setBold(true);
    m_Label1->setFont(big);
    m_Label1->setAlignment(Qt::AlignCenter);

    m_Label5 = widgets::named(new QLabel(QStringLiteral("Anno "), this), "Label5");
    m_annow = widgets::named(new QLineEdit(this), "annow");
    m_label2 = widgets::named(new QLabel(QStringLiteral("Dal Numero Ordine"), this), "label2");
    m_num1w = widgets::named(new QLineEdit(this), "num1w");
    m_Label3 = widgets::named(new QLabel(QStringLiteral("Al Numero Ordine"), this), "Label3");
    m_num2w = widgets::named(new QLineEdit(this), "num2w");
    m_Label4 = widgets::named(new QLabel(QStringLiteral("Operazione eseguita con successo"), this),
                              "Label4");
    m_Label4->setAlignment(Qt::AlignCenter);

    m_Command2 = widgets::named(
        new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), {}, this), "Command2");
    m_Command2->setToolTip(QStringLiteral("Conferma Cancellazione Ordini"));
    m_Command6 = widgets::named(
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), {}, this), "Command6");
    m_Command6->setToolTip(QStringLiteral("Uscita programma"));
    for (QPushButton* b : {m_Command2, m_Command6}) b->setIconSize(QSize(32, 32));

    auto* fields = new QGridLayout;
    fields->addWidget(m_Label5, 0, 0);
    fields->addWidget(m_annow, 0, 1);
    fields->addWidget(m_label2, 1, 0);
    fields->addWidget(m_num1w, 1, 1);
    fields->addWidget(m_Label3, 2, 0);
    fields->addWidget(m_num2w, 2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_Command2);
    buttons->addWidget(m_Command6);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Label1);
    layout->addLayout(fields);
    layout->addWidget(m_Label4);
    layout->addLayout(buttons);

    connect(m_Command2, &QPushButton::clicked, this, &ord04::confirm);
    // Exit goes through unloadMe whether or not anything was deleted.
    connect(m_Command6, &QPushButton::clicked, this, &ord04::unloadMe);
}

void ord04::formLoad() {
    m_num1w->setText(QStringLiteral("0"));
    m_num2w->setText(QStringLiteral("0"));
    m_annow->setText(QString::number(clock_::today().year()));
    m_Label4->setVisible(false);
}

void ord04::confirm() {
    orders::OrderRange range;
    // Any problem text is shown as information and stops here before the database is touched. The
    // range is used only when no problem came back.
    if (auto problem =
            orders::checkOrderRange(m_annow->text(), m_num1w->text(), m_num2w->text(), &range)) {
        msg::show(*problem, msg::Icon::Information);
        return;
    }
    // The year and queries stay this window's own: an order editor open meanwhile keeps its order.
    QString error;
    std::optional<platform::Database> db = db::mainOrTell();
    // Without a database this method ends with no message of its own.
    if (!db) return;
    orders::RangeDeletionResult done;
    if (!orders::deleteOrderRange(*db, range, &done, &error)) {
        // A failed deletion keeps every input visible, so the range can be corrected and confirmed
        // again.
        msg::show(error, msg::Icon::Critical);
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{m_annow, m_num1w, m_num2w, m_Label5, m_label2,
                                                      m_Label3, m_Command2})
        w->setVisible(false);
    m_Label4->setVisible(true);
}
