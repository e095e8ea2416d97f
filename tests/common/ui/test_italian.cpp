/*
 * Checks that message boxes, number formatting and the file dialog come out in Italian although
 * the system locale is not Italian. The first test builds boxes through msg::makeBox and reads
 * their button texts and default button. The second makes a folder and a file of known size and
 * time, then opens filedialog::openFile; a queued callback finds the modal dialog, polls its file
 * model until the cells are filled, records them and rejects the dialog.
 */
#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "common/numbers.h"
#include "common/ui/filedialog.h"
#include "common/ui/msgbox.h"

// The test programs run with LC_ALL=C: what shows here is Italian whatever the system says.
TEST(Italian, DialogButtonsAndNumbersWhateverTheSystemLanguage) {
    // Under an Italian system locale the checks below would pass without proving anything.
    ASSERT_NE(QLocale::system().language(), QLocale::Italian);
    const auto yesNo =
        msg::makeBox({"Confermi ?", {}, msg::Icon::Question, msg::Buttons::YesNo, 2});
    // The '&' mnemonic marker is stripped so only the visible text is compared.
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

// The file dialog's columns (type, size, date) come from Qt's file model, which reads the
// system's locale and a catalogue that lacks the type of a folder.
TEST(Italian, TheFileDialogShowsFoldersSizesAndDatesInItalian) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("ordini"));
    QFile f(dir.filePath("listino.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 1536 bytes is 1.5 KiB, which the dialog must show as "1,50 KiB".
    f.write(QByteArray(1536, 'x'));
    ASSERT_TRUE(f.flush());  // a later write would stamp the file with the time of now
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7)),
                              QFileDevice::FileModificationTime));
    f.close();

    QStringList shown;
    // openFile blocks in the dialog's modal loop, so the inspection is queued to run once that
    // loop starts.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no file dialog";
            return;
        }
        QAbstractProxyModel* view = dialog->proxyModel();
        auto* files = view ? qobject_cast<QFileSystemModel*>(view->sourceModel()) : nullptr;
        if (!files) {
            ADD_FAILURE() << "the dialog shows its model without the proxy";
            dialog->reject();
            return;
        }
        QDeadlineTimer deadline(10000);
        auto cell = [&](const QString& name, int column) {
            // Indices of the file model must be mapped through the dialog's proxy to read what the
            // view shows.
            const QModelIndex i = view->mapFromSource(files->index(dir.filePath(name), column));
            return i.data().toString();
        };
        // The file model fills its type and date columns asynchronously, so events are processed
        // in 50 ms slices for up to 10 s.
        while ((cell("ordini", 2).isEmpty() || cell("listino.txt", 3).isEmpty()) &&
               !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        shown = {cell("ordini", 2), cell("listino.txt", 1), cell("listino.txt", 3)};
        dialog->reject();
    });
    // The callback rejects the dialog, so openFile returns an empty string.
    EXPECT_TRUE(filedialog::openFile(nullptr, "Apri", dir.path()).isEmpty());
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], QStringLiteral("Cartella"));
    EXPECT_EQ(shown[1], QStringLiteral("1,50 KiB"));
    EXPECT_TRUE(shown[2].startsWith(QStringLiteral("05/03/24"))) << shown[2].toStdString();
    EXPECT_TRUE(shown[2].contains(QStringLiteral("14:07"))) << shown[2].toStdString();
}
