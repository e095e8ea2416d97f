/*
 * Draws the two 48-pixel button pictures with QPainter and builds flat named buttons around them,
 * so the windows need no image files.
 */
#include "downloads/ui/pictures.h"

#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <cmath>

#include "common/ui/widgets.h"

namespace downloads::pictures {

QIcon ok() {
    QPixmap p(48, 48);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(0x1E, 0x4F, 0xC8));
    g.setPen(Qt::NoPen);
    // The disc leaves a 2-pixel margin on each side of the 48-pixel square.
    g.drawEllipse(QRectF(2, 2, 44, 44));
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(18);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("OK"));
    return QIcon(p);
}

QIcon stop() {
    QPixmap p(48, 48);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPolygonF octagon;
    for (int i = 0; i < 8; ++i) {
        // The vertices lie at 22.5° + 45°·i, so the octagon has flat top and bottom edges. A
        // radius of 22 around (24, 24) keeps it inside the pixmap.
        const double a = (22.5 + 45 * i) * M_PI / 180;
        octagon << QPointF(24 + 22 * std::cos(a), 24 + 22 * std::sin(a));
    }
    g.setBrush(QColor(0xD0, 0x10, 0x10));
    g.setPen(QPen(Qt::white, 2));
    g.drawPolygon(octagon);
    // A white bar 24 by 6, centred: x from 12 to 36, y from 21 to 27.
    g.fillRect(QRectF(12, 21, 24, 6), Qt::white);
    return QIcon(p);
}

QPushButton* button(QWidget* parent, const char* name, const QIcon& icon,
                    const QString& accessible) {
    auto* b = widgets::named(new QPushButton(parent), name);
    b->setIcon(icon);
    // The icon size matches the pixmap, so the picture is not scaled.
    b->setIconSize(QSize(48, 48));
    b->setAccessibleName(accessible);
    b->setFlat(true);
    return b;
}

}  // namespace downloads::pictures
