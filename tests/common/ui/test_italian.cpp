#include <gtest/gtest.h>

#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include "common/numbers.h"
#include "common/ui/msgbox.h"

// The test programs run with LC_ALL=C: what shows here is Italian whatever the system says.
TEST(Italian, DialogButtonsAndNumbersWhateverTheSystemLanguage) {
    ASSERT_NE(QLocale::system().language(), QLocale::Italian);
    const auto yesNo =
        msg::makeBox({"Confermi ?", {}, msg::Icon::Question, msg::Buttons::YesNo, 2});
    EXPECT_EQ(yesNo->button(QMessageBox::Yes)->text().remove('&'), QString::fromUtf8("Sì"));
    EXPECT_EQ(yesNo->button(QMessageBox::No)->text().remove('&'), QStringLiteral("No"));
    EXPECT_EQ(yesNo->defaultButton(), yesNo->button(QMessageBox::No));
    const auto okCancel =
        msg::makeBox({"Procedo ?", {}, msg::Icon::None, msg::Buttons::OkCancel, 1});
    EXPECT_EQ(okCancel->button(QMessageBox::Cancel)->text().remove('&'), QStringLiteral("Annulla"));
    EXPECT_EQ(okCancel->button(QMessageBox::Ok)->text().remove('&'), QStringLiteral("OK"));
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
    EXPECT_EQ(num::format(1234.568, "###,##0.000"), QStringLiteral("1.234,568"));
}
