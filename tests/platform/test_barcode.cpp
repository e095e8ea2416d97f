// Bars drawn from a barcode-font text, read back module by module from the recorded page.
#include "platform/printer.h"
#include "support/fixture.h"

using platform::PrintItemKind;
using platform::PrintJob;

namespace {

class BarcodeTest : public testing_go::RootTest {};

// The modules of the page's bars: module i is dark when a bar covers its centre. Also whether the
// bars under every '1' of `tall` run the full height.
QString modulesOf(const QList<platform::PrintItem>& bars, double left, double step, int count) {
    QString out;
    for (int i = 0; i < count; ++i) {
        const double cx = left + (i + 0.5) * step;
        bool dark = false;
        for (const platform::PrintItem& b : bars)
            dark = dark || (b.kind == PrintItemKind::FilledBox && cx > b.pos.x() && cx < b.end.x());
        out += dark ? '1' : '0';
    }
    return out;
}

TEST_F(BarcodeTest, TheFontTextsOfEan8AndEan13DrawTheirStandardBars) {
    struct Case {
        const char* what;
        QString text;
        bool leadingDigit;
        QString modules;  // GS1 patterns: guards 101 / 01010, set A (L), B (G), C (R)
    };
    const Case cases[] = {
        {"EAN-8 96385074", ":JGDI*fahe+", false,
         "101"
         "0001011"
         "0101111"
         "0111101"
         "0110111"
         "01010"
         "1001110"
         "1110010"
         "1000100"
         "1011100"
         "101"},
        {"EAN-13 4006381333931", "4AKGDSL*dddjdb+", true,
         "101"
         "0001101"
         "0100111"
         "0101111"
         "0111101"
         "0001001"
         "0110011"
         "01010"
         "1000010"
         "1000010"
         "1000010"
         "1110100"
         "1000010"
         "1100110"
         "101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintJob job("barre");
        job.setScale(0, 0, 520, 680);
        job.setDrawWidth(4);
        job.moveTo(33, 44);
        ASSERT_TRUE(platform::drawBarcode(job, c.text, 100, 200, 200, 30));
        EXPECT_EQ(job.currentX(), 33);
        EXPECT_EQ(job.currentY(), 44);
        EXPECT_EQ(job.drawWidth(), 4);
        const QList<platform::PrintItem> bars = job.pages().value(0).shapes();
        const int count = int(c.modules.size());
        const double step = 200.0 / (count + (c.leadingDigit ? 7 : 0));
        const double left = 100 + (c.leadingDigit ? 7 * step : 0);
        EXPECT_EQ(modulesOf(bars, left, step, count), c.modules);
        // Guards run the whole height, digit bars stop short of it.
        for (const platform::PrintItem& b : bars) {
            const int first = int((b.pos.x() - left) / step);
            const bool guard = first < 3 || first >= count - 3 ||
                               (first >= count / 2 - 2 && first <= count / 2 + 2);
            EXPECT_EQ(b.end.y() == 230, guard) << "bar at module " << first;
        }
        EXPECT_EQ(job.pages().value(0).texts(), c.leadingDigit ? QStringList{"4"} : QStringList{});
        job.killDoc();
    }
}

TEST_F(BarcodeTest, AnEmptyOrForeignTextDrawsNothing) {
    for (const QString& text : {QString(), QString(":JGD1*fahe+"), QString("0BCDEFG*hijabx+")}) {
        PrintJob job("barre");
        EXPECT_FALSE(platform::drawBarcode(job, text, 0, 0, 100, 20)) << text.toStdString();
        EXPECT_TRUE(job.pages().isEmpty());
    }
}

}  // namespace
