/*
 * Checks a recorded print page against the printable area of an A4 sheet in the page's
 * orientation, in twips. Positions are taken from the area's top-left corner, since the room
 * starts at 0,0. Lines and boxes are checked by their two corners, and texts by a box measured
 * from their font without trailing blanks. insideThePages gathers every page's faults, numbered
 * from 1, into one assertion.
 */
#include "support/pagecheck.h"

#include <QFontMetricsF>
#include <QRectF>

namespace testing_go {

QStringList outsideThePage(const platform::PrintPage& page) {
    const bool portrait = page.orientation == QPageLayout::Portrait;
    // Landscape swaps the sheet's sides before the margins come off both.
    const double across = (portrait ? platform::kA4WidthTwips : platform::kA4HeightTwips) -
                          2 * platform::kPrinterMarginTwips;
    const double down = (portrait ? platform::kA4HeightTwips : platform::kA4WidthTwips) -
                        2 * platform::kPrinterMarginTwips;
    // half a twip of slack for rounding
    const QRectF room = QRectF(0, 0, across, down).adjusted(-0.5, -0.5, 0.5, 0.5);
    QStringList faults;
    for (const platform::PrintItem& item : page.items) {
        // normalized() lets a line be drawn in either direction.
        QRectF box = QRectF(item.posTwips, item.endTwips).normalized();
        QString what = QStringLiteral("line or box");
        if (item.kind == platform::PrintItemKind::Text) {
            QString inked = item.text;
            while (!inked.isEmpty() && inked.back() == QLatin1Char(' ')) inked.chop(1);
            // A text of blanks only inks nothing and is not checked.
            if (inked.isEmpty()) continue;
            const QFontMetricsF m(item.font.qfont());
            // The box runs from the text's position across its advance and down one font height;
            // for example, a word of advance 900 at 100,200 ends at 1000 across.
            box = QRectF(item.posTwips, QSizeF(m.horizontalAdvance(inked), m.height()));
            what = QStringLiteral("\"%1\"").arg(inked);
        }
        // a line has no area: its two ends must lie inside
        if (!room.contains(box.topLeft()) || !room.contains(box.bottomRight()))
            faults << QStringLiteral("%1 at %2,%3..%4,%5 outside %6×%7")
                          .arg(what)
                          .arg(box.left())
                          .arg(box.top())
                          .arg(box.right())
                          .arg(box.bottom())
                          .arg(across)
                          .arg(down);
    }
    return faults;
}

testing::AssertionResult insideThePages(const platform::PrintDocument& doc) {
    QStringList faults;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const QString& f : outsideThePage(doc.page(p)))
            faults << QStringLiteral("page %1: %2").arg(p + 1).arg(f);
    if (faults.isEmpty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << faults.join('\n').toStdString();
}

}  // namespace testing_go
