// Packs typed while the program checks the store, at the clerk's screen. The program (its binary,
// in a child process, over a real X server and window manager) has the order editor open on an
// order of the store while another program, the sqlite3 shell, commits rows, writes its WAL into
// the file (by its own checkpoint, or by SQLite's after a large commit) and commits more, which
// begins the WAL anew. The clerk then types a line's packs at a clerk's pace (xdotool): the first
// key turns the program to the file, which it checks under a notice while the next keys come.
// Every digit is shown in the box and stored. Elsewhere than at a real screen the tests skip.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "support/articles_data.h"
#include "support/fixture.h"
#include "support/framed.h"

namespace {

using testing_go::Running;

struct Case {
    const char* name;
    QString checkpoint;  // what the other program runs between its commits
};

const Case kCases[] = {
    {"TRUNCATE", QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);")},
    // rows a page wide each, in one commit: the shell's own checkpoint follows it
    {"the shell's own checkpoint",
     testing_go::wideArticlesSql(testing_go::kOtherWith, testing_go::kOtherWide)},
};

class TypedDuringCheck : public testing_go::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        if (!testing_go::framed()) GTEST_SKIP() << "needs an X server and xdotool";
        if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_SKIP() << "needs sqlite3";
    }

    // A copy of the store in `dir`, whose database is `file`, and the program `p` at work on it:
    // `main` its main window, `editor` the editor on its first order still to be sent.
    void openTheFirstOrder(const QTemporaryDir& dir, std::optional<Running>* p, QString* file,
                           QString* main, QString* editor) {
        const QString store = dir.filePath("negozio");
        ASSERT_EQ(QProcess::execute("cp", {"-a", root(), store}), 0);
        *file = store + "/omba/dati.db";
        p->emplace(GO_PROGRAM_FILE, store);
        ASSERT_NO_FATAL_FAILURE((*p)->waitForMainWindow(main));
        ASSERT_NO_FATAL_FAILURE((*p)->firstOrder(*main, editor));
    }

    // The clerk types `packs` into the first line of the store's first order still to be sent,
    // after the other program's work, and leaves the box; then ends the program.
    void typeAfterTheOtherProgram(const Case& c, const QString& packs) {
        QTemporaryDir dir;
        std::optional<Running> p;
        QString file, main, editor;
        ASSERT_NO_FATAL_FAILURE(openTheFirstOrder(dir, &p, &file, &main, &editor));

        ASSERT_NO_FATAL_FAILURE(testing_go::otherProgramBeginsItsWalAnew(file, c.checkpoint));

        // from the editor's first field on, past the header's boxes and the lines, to the box of
        // the packs; Down there takes the first line
        QStringList toThePacks(9, QStringLiteral("Tab"));
        toThePacks << "Down";
        ASSERT_NO_FATAL_FAILURE(p->keysOn(editor, toThePacks));
        // the digits at the clerk's pace, the notice watched for
        QStringList digits;
        for (const QChar d : packs) digits << QString(d);
        testing_go::FramedWindows framed;
        ASSERT_NO_FATAL_FAILURE(p->keysOn(editor, digits, 150));
        EXPECT_TRUE(framed.came()) << "no check came: the other program's work went unseen";
        // what the box shows, copied as the clerk would
        QGuiApplication::clipboard()->clear();
        ASSERT_NO_FATAL_FAILURE(p->keysOn(editor, {"ctrl+a", "ctrl+c"}));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == packs; }, 5000))
            << "the box shows " << QGuiApplication::clipboard()->text().toStdString();
        // the box left, the editor closed, the program ended
        ASSERT_NO_FATAL_FAILURE(p->keysOn(editor, {"Return"}));
        ASSERT_NO_FATAL_FAILURE(p->keysOn(editor, {"alt+F4"}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !p->windows().contains(editor); }, 20000))
            << p->described().toStdString();
        ASSERT_NO_FATAL_FAILURE(p->menuEntry(main, "alt+a", "u"));
        EXPECT_TRUE(p->endedWell()) << p->errors().toStdString();

        QString stored;
        ASSERT_NO_FATAL_FAILURE(testing_go::otherProgram(
            file,
            QStringLiteral(
                "SELECT printf('%g', quantita) FROM movimenti m JOIN testa t ON t.anno = m.bannoc "
                "AND t.numero = m.bnumer WHERE t.fl3ts = 'I' ORDER BY t.numero, m.bns "
                "LIMIT 1;"),
            &stored));
        EXPECT_EQ(stored.trimmed().toStdString(), packs.toStdString());
    }
};

TEST_F(TypedDuringCheck, AFramedClerkKeepsEveryDigitTypedWhileTheDemoStoreIsChecked) {
    ASSERT_EQ(articles_test::fillDemoStore(root(), 400), "");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        for (const QString& packs : {QStringLiteral("123"), QStringLiteral("789")})
            ASSERT_NO_FATAL_FAILURE(typeAfterTheOtherProgram(c, packs));
    }
}

// The check of a large store takes seconds: the clerk types on all along.
TEST_F(TypedDuringCheck, AFramedClerkKeepsEveryDigitTypedWhileALargeStoreIsChecked) {
    ASSERT_EQ(articles_test::fillDemoStore(root(), 100000), "");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(typeAfterTheOtherProgram(c, QStringLiteral("1234")));
    }
}

// Everything the clerk does while the program checks a large store acts as it does with nothing
// else at work: a click moves the cell the next keys go to, the window manager's close closes the
// editor before the keys after it come, a click on a button opens its window once, and a box that a
// key opens takes the keys after it. Each row of input is made with nothing else at work, and after
// the other program's truncating checkpoint and its own: the lines stored and the windows shown
// are the same.
class InputDuringCheck : public TypedDuringCheck {
protected:
    // The packs of the first two lines of the store's first order still to be sent.
    static constexpr const char* kFirstTwoLines =
        "SELECT group_concat(q, ' ') FROM (SELECT printf('%g', quantita) AS q FROM movimenti m "
        "JOIN testa t ON t.anno = m.bannoc AND t.numero = m.bnumer WHERE t.fl3ts = 'I' AND "
        "t.numero = (SELECT min(numero) FROM testa WHERE fl3ts = 'I') ORDER BY m.bns LIMIT 2);";

    // The clerk's steps, each a command of xdotool's: a click in the editor, from its top left
    // corner; keys typed at a clerk's pace; a key pressed.
    using Steps = QList<QStringList>;
    static Steps at(int x, int y) {
        return {{"mousemove", "--window", "%editor", QString::number(x), QString::number(y),
                 "click", "1"}};
    }
    static Steps typed(const QString& keys) { return {{"type", "--delay", "150", keys}}; }
    static Steps pressed(const QString& key) { return {{"key", key}}; }
    static void run(const Steps& steps, const QString& editor) {
        for (const QStringList& step : steps)
            testing_go::xdotool(QStringList(step).replaceInStrings("%editor", editor));
    }

    struct Row {
        const char* name;
        Steps input;         // %editor the editor's window
        Steps after;         // what the clerk does once all has come: the keys that leave the cell
        QString lines;       // the packs of the order's first two lines, stored
        int windowsAdded;    // windows of the program's, the editor's own count, since the input
        QString shows = {};  // what the box that has the focus then shows, where it matters
    };

    // What `row`, input on the store's first order after the other program's work (none: with
    // nothing else at work), leaves: the packs of its first two lines and the program's windows.
    void inputOnTheEditor(const Row& row, const Case* other, QString* lines, QStringList* windows) {
        QTemporaryDir dir;
        std::optional<Running> p;
        QString file, main, editor;
        ASSERT_NO_FATAL_FAILURE(openTheFirstOrder(dir, &p, &file, &main, &editor));
        const int before = p->windows().size();
        // the first line's packs chosen, before the other program works
        ASSERT_NO_FATAL_FAILURE(p->activate(editor));
        run(at(133, 150), editor);
        QTest::qWait(1000);
        if (other) {
            ASSERT_NO_FATAL_FAILURE(
                testing_go::otherProgramBeginsItsWalAnew(file, other->checkpoint));
        }
        {
            testing_go::FramedWindows framed;
            run(row.input, editor);
            QTest::qWait(5000);  // the check's end, and what the input set going
            if (other) {
                EXPECT_TRUE(framed.came()) << "no check came: the other program's work went unseen";
            }
        }
        for (const QStringList& step : row.after) {
            run(Steps{step}, editor);
            QTest::qWait(1000);
        }
        if (!row.shows.isEmpty()) {
            // copied as the clerk would
            QGuiApplication::clipboard()->clear();
            testing_go::xdotool({"key", "ctrl+a", "ctrl+c"});
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return QGuiApplication::clipboard()->text() == row.shows; }, 5000))
                << "the box with the focus shows \""
                << QGuiApplication::clipboard()->text().toStdString() << "\"";
        }
        const QStringList shown = p->windows();
        for (const QString& w : shown) *windows << testing_go::windowName(w);
        windows->sort();
        EXPECT_EQ(shown.size() - before, row.windowsAdded) << p->described().toStdString();
        // the store's files read as they are, on a copy: the program is left running
        const QString copy = dir.filePath("letto");
        ASSERT_TRUE(QDir().mkpath(copy));
        for (const char* suffix : {"", "-wal", "-shm"})
            if (QFile::exists(file + suffix))
                QFile::copy(file + suffix, copy + "/dati.db" + suffix);
        ASSERT_NO_FATAL_FAILURE(testing_go::otherProgram(copy + "/dati.db", kFirstTwoLines, lines));
        *lines = lines->trimmed();
    }
};

TEST_F(InputDuringCheck, AFramedClerksInputActsAsWithNothingElseAtWorkWhileALargeStoreIsChecked) {
    ASSERT_EQ(articles_test::fillDemoStore(root(), 100000), "");
    QString old;  // the first two lines as the store holds them
    ASSERT_NO_FATAL_FAILURE(
        testing_go::otherProgram(root() + "/omba/dati.db", kFirstTwoLines, &old));
    const QStringList oldLines = old.trimmed().split(' ');
    ASSERT_EQ(oldLines.size(), 2);
    const Row rows[] = {
        {"12, a click on the second line, 34", typed("12") + at(133, 170) + typed("34"),
         pressed("Tab"), "12 34", 0},
        {"7, the window manager's close, 12",
         typed("7") + pressed("alt+F4") + typed("12"),
         {},
         "7 " + oldLines[1],
         -1},
        {"8, a click on \"Inserimento Veloce\", 5",
         typed("8") + at(199, 577) + typed("5"),
         {},
         "8 " + oldLines[1],
         1,
         "5"},
        // over the maximum: the box says so and puts the old value back, the keys after it its own
        {"123456", typed("123456"), pressed("Return") + pressed("Tab"), old.trimmed(), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QString lines;
        QStringList windows;
        ASSERT_NO_FATAL_FAILURE(inputOnTheEditor(row, nullptr, &lines, &windows));
        EXPECT_EQ(lines.toStdString(), row.lines.toStdString()) << "with nothing else at work";
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.name);
            QString checked;
            QStringList shown;
            ASSERT_NO_FATAL_FAILURE(inputOnTheEditor(row, &c, &checked, &shown));
            EXPECT_EQ(checked.toStdString(), lines.toStdString());
            EXPECT_EQ(shown.join(", ").toStdString(), windows.join(", ").toStdString());
        }
    }
}

}  // namespace
