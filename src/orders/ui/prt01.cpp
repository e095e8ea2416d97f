/*
 * Builds the "Stampanti" notice: a standard file icon beside a bold italic "Stampa In Corso..."
 * label, with no behaviour beyond its layout. printOrderCommand shows it while an order with lines
 * prints and unloads it afterwards.
 */
#include "orders/ui/prt01.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

prt01::prt01(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Stampanti"));
    m_Image1 = new QLabel(this);
    m_Image1->setObjectName(QStringLiteral("Image1"));
    m_Image1->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 32));
    m_Label1 = new QLabel(QStringLiteral("Stampa In Corso..."), this);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    QFont f(QStringLiteral("MS Sans Serif"), 12);
    f.setBold(true);
    f.setItalic(true);
    m_Label1->setFont(f);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_Image1);
    layout->addWidget(m_Label1);
}
