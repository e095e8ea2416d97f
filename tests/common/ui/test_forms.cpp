#include <gtest/gtest.h>

#include <QScreen>

#include "common/ui/forms.h"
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
