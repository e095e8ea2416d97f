// What the user sees while the first open of an earlier version's database makes its indexes, and
// while an open after an unclean end checks a whole database.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QScreen>
#include <QTest>

#include "common/db.h"
#include "common/schema.h"
#include "common/ui/msgbox.h"
#include "support/fixture.h"

namespace {

QProgressDialog* shownPreparation() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

}  // namespace

class Preparation : public testing_go::RootTest {};

TEST_F(Preparation, TheFirstOpenOfAnEarlierDatabaseShowsAWaitCursorAndSaysWhatItDoes) {
    const QString file = db::nativeFile("c:\\omba\\dati.mdb");
    {
        // the tables and their indexes, no trigram index, a few articles
        auto old = platform::Database::open(file, platform::Database::Mode::CreateIfMissing);
        ASSERT_TRUE(old);
        for (const schema::Table& t : schema::mainTables())
            for (const QString& sql : schema::createStatements(t)) ASSERT_TRUE(old->exec(sql));
        for (int i = 1; i <= 50; ++i)
            ASSERT_TRUE(old->exec("INSERT INTO articolo (codart, desart) VALUES (?, ?)",
                                  {i, QString("ARTICOLO %1").arg(i)}));
    }
    platform::Database::closeAll();

    // what the screen holds while the first index is made: the listener's first call has
    // returned, and the work starts
    QString text;
    int value = -1, maximum = -1;
    bool barShown = false;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    QImage onScreen;
    QColor background, ink;
    const db::PreparationListener shown = db::setPreparationListener({});
    db::setPreparationListener([&](int done, int total) {
        shown(done, total);
        if (done != 0) return;
        if (QProgressDialog* d = shownPreparation()) {
            text = d->labelText();
            value = d->value();
            maximum = d->maximum();
            const auto* bar = d->findChild<QProgressBar*>();
            barShown = bar && bar->isVisible();
            // what the window has painted and handed to the screen, not a fresh rendering
            onScreen = d->screen()->grabWindow(d->winId()).toImage();
            background = d->palette().color(QPalette::Window);
            ink = d->palette().color(QPalette::WindowText);
        }
        if (const QCursor* c = QApplication::overrideCursor()) cursor = c->shape();
    });
    QString error;
    const bool opened = db::main(&error).has_value();
    db::setPreparationListener(shown);
    ASSERT_TRUE(opened) << error.toStdString();
    EXPECT_EQ(text, "Preparazione dell'archivio in corso...");
    EXPECT_EQ(value, 0);
    EXPECT_EQ(maximum, 3);
    EXPECT_TRUE(barShown);
    EXPECT_EQ(cursor, Qt::WaitCursor);
    // the background and the text's ink, not a black or empty window
    ASSERT_FALSE(onScreen.isNull());
    int paper = 0, inked = 0;
    for (int y = 0; y < onScreen.height(); ++y)
        for (int x = 0; x < onScreen.width(); ++x) {
            const QColor c = onScreen.pixelColor(x, y);
            paper += c == background;
            inked += qAbs(c.lightness() - ink.lightness()) < 40;
        }
    EXPECT_GT(paper, onScreen.width() * onScreen.height() / 2);
    EXPECT_GT(inked, 50);
    // and once they are made, nothing stays
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    testing_go::settle();
    EXPECT_EQ(shownPreparation(), nullptr);
}

// A store left with a WAL that no record ties to its file (written by another program, then an
// unclean end): the open reads the whole file first, and says so while it does.
TEST_F(Preparation, TheFullCheckAfterAnUncleanEndShowsAWaitCursorAndSaysWhatItDoes) {
    const QString file = db::nativeFile("c:\\omba\\dati.mdb");
    ASSERT_TRUE(db::main());
    platform::Database::closeAll();
    sqlite3* other = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(file).constData(), &other, SQLITE_OPEN_READWRITE, "unix"),
        SQLITE_OK);
    sqlite3_db_config(other, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    EXPECT_EQ(sqlite3_exec(other,
                           "INSERT INTO articolo (codart, desart) VALUES (1, 'ARTICOLO'), (2, "
                           "'ALTRO')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    ASSERT_TRUE(QFile::exists(file + "-wal"));

    QString text;
    int maximum = -1;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    const platform::Database::WaitListener shown = platform::Database::setWaitListener({});
    platform::Database::setWaitListener([&](int done, int total) {
        shown(done, total);
        if (done != 0) return;
        if (QProgressDialog* d = shownPreparation()) {
            text = d->labelText();
            maximum = d->maximum();
        }
        if (const QCursor* c = QApplication::overrideCursor()) cursor = c->shape();
    });
    QString error;
    auto d = db::main(&error);
    platform::Database::setWaitListener(shown);
    ASSERT_TRUE(d) << error.toStdString();
    EXPECT_EQ(d->scalar("SELECT count(*) FROM articolo"), 2);
    EXPECT_EQ(text, "Controllo dell'archivio in corso...");
    EXPECT_EQ(maximum, 0);  // a busy bar: the first step takes nearly all the time
    EXPECT_EQ(cursor, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    testing_go::settle();
    EXPECT_EQ(shownPreparation(), nullptr);
}

// At work: another program wrote its WAL into the file and began it anew, so the program's next
// turn to the file checks the two under the same notice. The keys the clerk presses on it (Esc,
// Return, Space, Alt+F4) are dropped: the notice stays until the check ends, and the work goes on
// with every row of both.
TEST_F(Preparation, TheCheckDuringWorkKeepsItsNoticeThroughTheClerksKeys) {
    const QString file = db::nativeFile("c:\\omba\\dati.mdb");
    auto d = db::main();
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->exec("INSERT INTO articolo (codart, desart) VALUES (1, 'DEL PROGRAMMA')"));
    sqlite3* other = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(file).constData(), &other, SQLITE_OPEN_READWRITE, "unix"),
        SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other,
                           "INSERT INTO articolo (codart, desart) VALUES (2, 'ALTRO'); "
                           "PRAGMA wal_checkpoint(PASSIVE); "
                           "INSERT INTO articolo (codart, desart) VALUES (3, 'ANCORA')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);

    // the keys go into the queue, as the window system puts them: the check runs on without
    // looking at it until it paints its notice again, or ends
    int shownTimes = 0;
    bool upAtTheEnd = false;
    bool typed = false;
    const platform::Database::WaitListener shown = platform::Database::setWaitListener({});
    platform::Database::setWaitListener([&](int done, int total) {
        QProgressDialog* notice = shownPreparation();
        if (done == total) upAtTheEnd = notice != nullptr;
        shown(done, total);
        notice = shownPreparation();
        if (done != 0 || !notice || shownTimes++ > 0) return;
        EXPECT_EQ(notice->labelText(), "Controllo dell'archivio in corso...");
        EXPECT_EQ(notice->maximum(), 0);
        for (const auto& [key, modifiers] :
             {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_Return, Qt::NoModifier},
              std::pair{Qt::Key_Space, Qt::NoModifier}, std::pair{Qt::Key_F4, Qt::AltModifier}})
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(notice, new QKeyEvent(type, key, modifiers));
        // and typed on the notice at the moment the window system hands keys over, while the
        // check paints it
        QMetaObject::invokeMethod(
            notice,
            [notice, &typed] {
                typed = true;
                QTest::keyClick(notice, Qt::Key_Escape);
                QTest::keyClick(notice, Qt::Key_Return);
                QTest::keyClick(notice, Qt::Key_Space);
                QTest::keyClick(notice, Qt::Key_F4, Qt::AltModifier);
                QTest::mouseClick(notice, Qt::LeftButton);
            },
            Qt::QueuedConnection);
        msg::paintDuringAction();  // as the check does every tenth of a second
        EXPECT_TRUE(notice->isVisible());
    });
    QString error;
    auto again = db::main(&error);  // the next thing done turns to the file
    platform::Database::setWaitListener(shown);
    ASSERT_TRUE(again) << error.toStdString();
    EXPECT_GE(shownTimes, 1);
    EXPECT_TRUE(typed);
    EXPECT_TRUE(upAtTheEnd);
    testing_go::settle();
    EXPECT_EQ(shownPreparation(), nullptr);
    EXPECT_TRUE(again->exec("INSERT INTO articolo (codart, desart) VALUES (4, 'ANCORA NOSTRO')"));
    d.reset();
    again.reset();
    platform::Database::closeAll();
    EXPECT_FALSE(QFile::exists(file + "-wal"));
    auto after = db::main();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->scalar("SELECT count(*) FROM articolo WHERE codart <= 4"), 4);
}
