#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "common/ui/msgbox.h"

namespace {

// What a box showed of itself, and its answer to the Return the clerk pressed there.
struct Shown {
    bool inside = false;     // the box lies on the screen
    bool buttonOn = false;   // its OK button too
    bool wholeText = false;  // the text is laid out whole: in its label, or in one that scrolls
    bool scrolls = false;
    int answer = -1;
};

Shown showAndAnswer(const QString& text) {
    const auto box = msg::makeBox({text, {}, msg::Icon::Information, msg::Buttons::Ok, 1});
    Shown s;
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitForWindowExposed(box.get())) {
            ADD_FAILURE() << "the box was not shown";
            box->reject();
            return;
        }
        const QRect screen = box->screen()->availableGeometry();
        s.inside = screen.contains(box->frameGeometry());
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        s.buttonOn = screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size()));
        auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        auto* scroll = box->findChild<QScrollArea*>();
        s.scrolls = scroll && scroll->verticalScrollBar()->maximum() > 0;
        s.wholeText = label && label->text() == text &&
                      label->height() >= label->heightForWidth(label->width());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    s.answer = box->exec();
    return s;
}

}  // namespace

// A box that tells which of two thousand rows were left out is taller than any screen: its text
// scrolls inside it, and the box with its button stays on the screen. A short text shows as ever.
TEST(MessageBox, ATextTallerThanTheScreenScrollsInsideTheBox) {
    QStringList rows;
    for (int i = 1; i <= 2000; ++i) rows << QString::number(i);
    const Shown tall = showAndAnswer(
        "Importazione terminata.\nCodice articolo inesistente: righe " + rows.join(", "));
    EXPECT_TRUE(tall.inside);
    EXPECT_TRUE(tall.buttonOn);
    EXPECT_TRUE(tall.wholeText);
    EXPECT_TRUE(tall.scrolls);
    EXPECT_EQ(tall.answer, QMessageBox::Ok);

    const Shown shortText = showAndAnswer("Importazione terminata.");
    EXPECT_TRUE(shortText.inside);
    EXPECT_TRUE(shortText.wholeText);
    EXPECT_FALSE(shortText.scrolls);
    EXPECT_EQ(shortText.answer, QMessageBox::Ok);
}
