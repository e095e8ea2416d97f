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
        testing_go::Notices notices;
        ASSERT_NO_FATAL_FAILURE(p->keysOn(editor, digits, 150));
        EXPECT_TRUE(notices.came()) << "no check came: the other program's work went unseen";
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

// Everything the clerk does while the program checks a large store acts as it does at the clerk's
// pace with nothing else at work: a click moves the cell the next keys go to, the window manager's
// close closes the editor before the keys after it come, a click on a button opens its window once,
// a box that a key opens takes the keys after it, and a click on another window's title bar or
// Alt+Tab moves the keys after them there. Each row of input is made with nothing else at work, and
// after the other program's truncating checkpoint (and its own): the lines stored, the windows
// shown and the one active are the same.
class InputDuringCheck : public TypedDuringCheck {
protected:
    // Every line of the store's first order still to be sent, as line:packs.
    static constexpr const char* kLines =
        "SELECT group_concat(l, ' ') FROM (SELECT m.bns || ':' || printf('%g', quantita) AS l "
        "FROM movimenti m JOIN testa t ON t.anno = m.bannoc AND t.numero = m.bnumer WHERE "
        "t.fl3ts = 'I' AND t.numero = (SELECT min(numero) FROM testa WHERE fl3ts = 'I') ORDER BY "
        "m.bns);";

    // The clerk's steps, each a command of xdotool's: a click in the editor, from its top left
    // corner; keys typed at a clerk's pace; a key pressed. %editor and %main stand for the windows.
    using Steps = QList<QStringList>;
    static Steps at(int x, int y) {
        return {{"mousemove", "--window", "%editor", QString::number(x), QString::number(y),
                 "click", "1"}};
    }
    static Steps typed(const QString& keys) { return {{"type", "--delay", "150", keys}}; }
    static Steps pressed(const QString& key) { return {{"key", key}}; }
    static void run(const Steps& steps, const QString& editor, const QString& main) {
        for (const QStringList& step : steps)
            testing_go::xdotool(QStringList(step)
                                    .replaceInStrings("%editor", editor)
                                    .replaceInStrings("%main", main));
    }

    struct Row {
        const char* name;
        Steps input;          // %editor the editor's window, %main the main window
        Steps after;          // what the clerk does once all has come: the keys that leave the cell
        QStringList lines;    // line:packs of the order's lines that the input sets, stored
        int windowsAdded;     // windows of the program's, the editor's own count, since the input
        QString shows = {};   // what the box that has the focus then shows, where it matters
        QString active = {};  // the window active at the end at pace, where it matters
    };

    // What a row left: every line of the order as line:packs, the program's windows by name, and
    // the one active ("editor", "main", or its name).
    struct Outcome {
        QString lines;
        QStringList windows;
        QString active;
    };

    // What `row`, input on the store's first order after the other program's work (none: with
    // nothing else at work), leaves.
    void inputOnTheEditor(const Row& row, const Case* other, Outcome* outcome) {
        QTemporaryDir dir;
        std::optional<Running> p;
        QString file, main, editor;
        ASSERT_NO_FATAL_FAILURE(openTheFirstOrder(dir, &p, &file, &main, &editor));
        const int before = p->windows().size();
        // the first line's packs chosen, before the other program works
        ASSERT_NO_FATAL_FAILURE(p->activate(editor));
        run(at(133, 150), editor, main);
        QTest::qWait(1000);
        if (other) {
            ASSERT_NO_FATAL_FAILURE(
                testing_go::otherProgramBeginsItsWalAnew(file, other->checkpoint));
        }
        {
            testing_go::Notices notices;
            run(row.input, editor, main);
            QTest::qWait(5000);  // the check's end, and what the input set going
            if (other) {
                EXPECT_TRUE(notices.came())
                    << "no check came: the other program's work went unseen";
            }
        }
        for (const QStringList& step : row.after) {
            run(Steps{step}, editor, main);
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
        const QString active = testing_go::activeWindow();
        outcome->active = active == editor ? "editor"
                          : active == main ? "main"
                                           : testing_go::windowName(active);
        const QStringList shown = p->windows();
        for (const QString& w : shown) outcome->windows << testing_go::windowName(w);
        outcome->windows.sort();
        EXPECT_EQ(shown.size() - before, row.windowsAdded) << p->described().toStdString();
        // the store's files read as they are, on a copy: the program is left running
        const QString copy = dir.filePath("letto");
        ASSERT_TRUE(QDir().mkpath(copy));
        for (const char* suffix : {"", "-wal", "-shm"})
            if (QFile::exists(file + suffix))
                QFile::copy(file + suffix, copy + "/dati.db" + suffix);
        ASSERT_NO_FATAL_FAILURE(
            testing_go::otherProgram(copy + "/dati.db", kLines, &outcome->lines));
        outcome->lines = outcome->lines.trimmed();
    }

    // Each row at the clerk's pace, then after the other program's work of each of `others`: the
    // same outcome.
    void actsAsAtPace(const QList<Row>& rows, const QList<Case>& others) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            Outcome paced;
            ASSERT_NO_FATAL_FAILURE(inputOnTheEditor(row, nullptr, &paced));
            const QStringList lines = paced.lines.split(' ');
            for (const QString& line : row.lines)
                EXPECT_TRUE(lines.contains(line))
                    << line.toStdString() << " not stored at pace: " << paced.lines.toStdString();
            if (!row.active.isEmpty()) {
                EXPECT_EQ(paced.active.toStdString(), row.active.toStdString()) << "at pace";
            }
            for (const Case& c : others) {
                SCOPED_TRACE(c.name);
                Outcome checked;
                ASSERT_NO_FATAL_FAILURE(inputOnTheEditor(row, &c, &checked));
                EXPECT_EQ(checked.lines.toStdString(), paced.lines.toStdString());
                EXPECT_EQ(checked.windows.join(", ").toStdString(),
                          paced.windows.join(", ").toStdString());
                EXPECT_EQ(checked.active.toStdString(), paced.active.toStdString());
            }
        }
    }

    // The packs of the first two lines as the store holds them.
    void oldLines(QStringList* old) {
        QString all;
        ASSERT_NO_FATAL_FAILURE(testing_go::otherProgram(root() + "/omba/dati.db", kLines, &all));
        *old = all.trimmed().split(' ').mid(0, 2);
        ASSERT_EQ(old->size(), 2);
    }
};

TEST_F(InputDuringCheck, AFramedClerksInputActsAsWithNothingElseAtWorkWhileALargeStoreIsChecked) {
    ASSERT_EQ(articles_test::fillDemoStore(root(), 100000), "");
    QStringList old;
    ASSERT_NO_FATAL_FAILURE(oldLines(&old));
    ASSERT_NO_FATAL_FAILURE(actsAsAtPace(
        {
            {"12, a click on the second line, 34",
             typed("12") + at(133, 170) + typed("34"),
             pressed("Tab"),
             {"1:12", "2:34"},
             0},
            {"7, the window manager's close, 12",
             typed("7") + pressed("alt+F4") + typed("12"),
             {},
             {"1:7", old[1]},
             -1,
             {},
             "main"},
            {"8, a click on \"Inserimento Veloce\", 5",
             typed("8") + at(199, 577) + typed("5"),
             {},
             {"1:8", old[1]},
             1,
             "5"},
            // over the maximum: the box says so and puts the old value back, the keys after it its
            // own
            {"123456", typed("123456"), pressed("Return") + pressed("Tab"), old, 0},
        },
        {std::begin(kCases), std::end(kCases)}));
}

// What the window manager does for the clerk meanwhile (a click on another window's title bar,
// Alt+Tab), a box that the keys open and answer, the wheel, and a double click.
TEST_F(InputDuringCheck, AFramedClerksDoingActsAsAtPaceWhileALargeStoreIsChecked) {
    ASSERT_EQ(articles_test::fillDemoStore(root(), 100000), "");
    const Steps onTheMainTitleBar = {
        {"mousemove", "--window", "%main", "300", "-10", "click", "1"}};
    const Steps wheelDownOverTheGrid = {{"mousemove", "--window", "%editor", "542", "289"},
                                        {"click", "--repeat", "3", "--delay", "60", "5"}};
    // one command: the three presses come at once, the second the first's double click
    const Steps clickAndDoubleClickOnLineTwo = {{"mousemove", "--window", "%editor", "133", "170",
                                                 "click", "1", "click", "--repeat", "2", "--delay",
                                                 "80", "1"}};
    ASSERT_NO_FATAL_FAILURE(actsAsAtPace(
        {
            {"12, a click on the main window's title bar",
             typed("12") + onTheMainTitleBar,
             {},
             {"1:12"},
             0,
             {},
             "main"},
            {"12, Alt+Tab, and 4 s later 9",
             typed("12") + pressed("alt+Tab"),
             typed("9"),
             {"1:12"},
             0,
             {},
             "main"},
            {"123456, Return, 9",
             typed("123456") + pressed("Return") + typed("9"),
             pressed("Tab"),
             {"1:9"},
             0},
            // line 8 comes to line 1's place
            {"5, the wheel down over the grid, a click at line 1's place, 7",
             typed("5") + wheelDownOverTheGrid + at(133, 150) + typed("7"),
             pressed("Tab"),
             {"1:5", "8:7"},
             0},
            {"12, a click and a double click on line 2, 34",
             typed("12") + clickAndDoubleClickOnLineTwo + typed("34"),
             pressed("Tab"),
             {"1:12", "2:34"},
             0},
        },
        {kCases[0]}));
}

}  // namespace
