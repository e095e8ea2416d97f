#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include "common/ui/forms.h"
#include "common/ui/ui.h"
#include "support/fixture.h"

namespace {
class FarWindow : public Form {
public:
    explicit FarWindow(QWidget* parent) : Form(parent) {}
    void formLoad() override {
        const QRect avail = screen()->availableGeometry();
        setGeometry(avail.left() + 40, avail.bottom() - 100, 300, avail.height() + 200);
    }
};
}  // namespace

class Forms : public testing_go::RootTest {};

TEST_F(Forms, AWindowOpensInsideTheScreen) {
    FarWindow* w = forms::show<FarWindow>();
    ASSERT_NE(w, nullptr);
    const QRect avail = w->screen()->availableGeometry();
    EXPECT_TRUE(avail.contains(w->frameGeometry())) << w->frameGeometry().y() << " " << w->height();
    forms::unload<FarWindow>();
}

TEST_F(Forms, WindowsByNameShowLoadAndUnload) {
    EXPECT_FALSE(forms::isRegistered("FarWindow"));
    EXPECT_EQ(forms::showWindow("FarWindow"), nullptr);
    forms::registerForm<FarWindow>("FarWindow");
    EXPECT_EQ(forms::loadedWindow("FarWindow"), nullptr);
    Form* loaded = forms::loadWindow("FarWindow");
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->isVisible());
    EXPECT_EQ(forms::showWindow("FarWindow"), loaded);
    EXPECT_TRUE(loaded->isVisible());
    forms::unloadWindow("FarWindow");
    testing_go::settle();
    EXPECT_EQ(forms::loadedWindow("FarWindow"), nullptr);
}

namespace {
class SmallWindow : public Form {
public:
    explicit SmallWindow(QWidget* parent) : Form(parent) { resize(300, 200); }
};
// As wide as the screen leaves beside the frame the manager gave the windows before it, centred
// before it is shown.
class WideWindow : public Form {
public:
    explicit WideWindow(QWidget* parent) : Form(parent) {}
    void formLoad() override {
        const QRect avail = screen()->availableGeometry();
        const QMargins frame = forms::detail::frameMargins(this);
        resize(avail.width() - frame.left() - frame.right(), 400);
        forms::centre(this, avail);
    }
};
// A loaded machine may take long to frame a window: wait as long as the whole test may.
bool framed(const QWidget* w) {
    return QTest::qWaitFor([w] { return w->frameGeometry() != w->geometry(); }, 120000);
}
}  // namespace

// Under a window manager (scripts/under-window-manager.sh): a window opened after another was
// framed is placed by that frame, before its own comes.
TEST_F(Forms, AFramedWindowOpensInsideTheScreen) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window manager";
    SmallWindow* first = forms::show<SmallWindow>();
    ASSERT_TRUE(framed(first));
    for (int opening = 0; opening < 2; ++opening) {
        WideWindow* w = forms::show<WideWindow>();
        ASSERT_TRUE(framed(w));
        QTest::qWait(300);  // what the manager does after framing it
        const QRect avail = w->screen()->availableGeometry();
        EXPECT_TRUE(avail.contains(w->frameGeometry()))
            << opening << ": " << w->frameGeometry().x() << "," << w->frameGeometry().y();
        forms::unload<WideWindow>();
        testing_go::settle();
    }
    forms::unload<SmallWindow>();
}

// A notice shown right before work that holds the thread shows its face, not a black window.
TEST_F(Forms, AFramedWindowShownAsANoticeIsPaintedBeforeTheWork) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window manager";
    QLabel notice(QStringLiteral("Stampa in corso..."));
    notice.setAutoFillBackground(true);
    notice.resize(300, 100);
    notice.show();
    ui::paintBeforeWork(&notice);
    // the work holds the thread from here: what the screen shows now is what the clerk sees
    ASSERT_TRUE(notice.windowHandle()->isExposed());
    const QPoint inside = notice.mapToGlobal(QPoint(5, 5));
    const QImage shot = notice.screen()->grabWindow(0, inside.x(), inside.y(), 1, 1).toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), notice.palette().color(QPalette::Window));
}
