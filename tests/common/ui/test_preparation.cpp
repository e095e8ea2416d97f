// What the user sees while the first open of an earlier version's database makes its indexes, and
// while an open after an unclean end checks a whole database.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include "common/db.h"
#include "common/schema.h"
#include "common/ui/msgbox.h"
#include "support/fixture.h"
#include "support/framed.h"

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
// turn to the file checks the two under the notice, while the clerk goes on at the window at hand
// through the window system: types into its box, presses its shortcut, clicks its button and asks
// the window manager to close it. The notice takes no key and stays to the check's end; then all
// of it acts in order, as without the check: the keys reach the box, the shortcut runs, the button
// is pressed once and the window closes. Within a long action of the clerk's, the action's rule
// holds: all of it is dropped. The work goes on with every row of both programs.
TEST_F(Preparation, AFramedCheckDuringWorkHandsAllTheClerksInputOnInOrder) {
    if (!testing_go::framed()) GTEST_SKIP() << "needs an X server and xdotool";
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_SKIP() << "needs sqlite3";
    const QString file = db::nativeFile("c:\\omba\\dati.mdb");
    const struct {
        const char* name;
        bool inAction;      // the check runs inside a long action of the clerk's
        const char* typed;  // what the box holds afterwards
        bool acted;         // the shortcut, the click and the close acted, in order
    } cases[] = {
        {"the clerk at work", false, "123", true},
        {"a long action of the clerk's", true, "", false},
    };
    int code = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = db::main();
        ASSERT_TRUE(d);
        ASSERT_TRUE(
            d->exec("INSERT INTO articolo (codart, desart) VALUES (?, 'DEL PROGRAMMA')", {++code}));
        // another program commits, writes its WAL into the file, and commits again
        ASSERT_NO_FATAL_FAILURE(testing_go::otherProgram(
            file, QStringLiteral("INSERT INTO articolo (codart, desart) VALUES (%1, 'ALTRO');\n"
                                 "PRAGMA wal_checkpoint(PASSIVE);\n"
                                 "INSERT INTO articolo (codart, desart) VALUES (%2, 'ANCORA');\n")
                      .arg(code + 1)
                      .arg(code + 2)));
        code += 2;

        // the clerk's window, its box at hand
        QWidget clerks;
        auto* box = new QLineEdit(&clerks);
        auto* button = new QPushButton(QStringLiteral("Salva"), &clerks);
        button->move(0, 40);
        int clicks = 0;
        QStringList atClick;  // what the box held, and whether the window was up, at the click
        QObject::connect(button, &QPushButton::clicked, [&] {
            ++clicks;
            atClick << box->text() << (clerks.isVisible() ? "up" : "closed");
        });
        QStringList atShortcut;  // what the box held each time the shortcut ran
        auto* save = new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), &clerks);
        QObject::connect(save, &QShortcut::activated, [&] { atShortcut << box->text(); });
        clerks.resize(300, 120);
        clerks.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&clerks));
        box->setFocus();
        testing_go::settle();
        const QString clerksWindow = QString::number(clerks.winId());
        const QPoint onButton = button->mapToGlobal(button->rect().center());

        // the clerk's input goes through the window system as the notice first shows; the check
        // paints it again, and ends
        int shownTimes = 0;
        bool upAtTheEnd = false;
        QString activeMeanwhile;
        QString typedMeanwhile;
        const platform::Database::WaitListener shown = platform::Database::setWaitListener({});
        platform::Database::setWaitListener([&](int done, int total) {
            QProgressDialog* notice = shownPreparation();
            if (done == total) upAtTheEnd = notice != nullptr;
            shown(done, total);
            notice = shownPreparation();
            if (done != 0 || !notice || shownTimes++ > 0) return;
            EXPECT_EQ(notice->labelText(), "Controllo dell'archivio in corso...");
            activeMeanwhile = testing_go::activeWindow();
            testing_go::xdotool({"type", "--delay", "30", "123"});
            testing_go::xdotool({"key", "ctrl+s"});
            testing_go::xdotool({"mousemove", QString::number(onButton.x()),
                                 QString::number(onButton.y()), "click", "1"});
            testing_go::xdotool({"key", "alt+F4"});
            QThread::msleep(200);  // the last of it reaches the program's queue
            shown(0, total);       // the check's tick, which comes every tenth of a second
            typedMeanwhile = box->text();
            EXPECT_TRUE(notice->isVisible());
        });
        if (c.inAction) msg::paintDuringAction();  // the action has painted: it is a long one
        QString error;
        auto again = db::main(&error);  // the next thing done turns to the file
        platform::Database::setWaitListener(shown);
        ASSERT_TRUE(again) << error.toStdString();
        EXPECT_EQ(shownTimes, 1);
        EXPECT_TRUE(upAtTheEnd);
        EXPECT_EQ(activeMeanwhile, clerksWindow) << "the notice took the focus";
        EXPECT_EQ(typedMeanwhile, "") << "a key went through during the check";
        QTest::qWait(300);
        testing_go::settle();
        EXPECT_EQ(shownPreparation(), nullptr);
        EXPECT_EQ(box->text(), c.typed);
        EXPECT_EQ(atShortcut, c.acted ? QStringList{c.typed} : QStringList());
        EXPECT_EQ(atClick, c.acted ? QStringList({c.typed, "up"}) : QStringList());
        EXPECT_EQ(clerks.isVisible(), !c.acted) << "the window manager's close";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        if (!c.acted) {
            // the same click and close, made now, go through
            testing_go::xdotool({"mousemove", QString::number(onButton.x()),
                                 QString::number(onButton.y()), "click", "1"});
            EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }));
            testing_go::xdotool({"key", "alt+F4"});
            EXPECT_TRUE(QTest::qWaitFor([&] { return !clerks.isVisible(); }));
        }
        EXPECT_TRUE(
            again->exec("INSERT INTO articolo (codart, desart) VALUES (?, 'NOSTRO')", {++code}));
    }
    platform::Database::closeAll();
    EXPECT_FALSE(QFile::exists(file + "-wal"));
    auto after = db::main();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->scalar("SELECT count(*) FROM articolo WHERE codart <= ?", {code}), code);
}
