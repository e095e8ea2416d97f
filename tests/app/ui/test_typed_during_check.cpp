// Packs typed while the program checks the store, at the clerk's screen. The program (its binary,
// in a child process, over a real X server and window manager) has the order editor open on an
// order of the store while another program, the sqlite3 shell, commits rows, writes its WAL into
// the file (by its own checkpoint, or by SQLite's after a large commit) and commits more, which
// begins the WAL anew. The clerk then types a line's packs at a clerk's pace (xdotool): the first
// key turns the program to the file, which it checks under a notice while the next keys come.
// Every digit is shown in the box and stored. Elsewhere than at a real screen the tests skip.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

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

    // The clerk types `packs` into the first line of the store's first order still to be sent,
    // after the other program's work, and leaves the box; then ends the program.
    void typeAfterTheOtherProgram(const Case& c, const QString& packs) {
        QTemporaryDir dir;
        const QString store = dir.filePath("negozio");
        ASSERT_EQ(QProcess::execute("cp", {"-a", root(), store}), 0);
        const QString file = store + "/omba/dati.db";
        QString main, editor;
        Running p(GO_PROGRAM_FILE, store);
        ASSERT_NO_FATAL_FAILURE(p.waitForMainWindow(&main));
        ASSERT_NO_FATAL_FAILURE(p.firstOrder(main, &editor));

        ASSERT_NO_FATAL_FAILURE(testing_go::otherProgramBeginsItsWalAnew(file, c.checkpoint));

        // from the editor's first field on, past the header's boxes and the lines, to the box of
        // the packs; Down there takes the first line
        QStringList toThePacks(9, QStringLiteral("Tab"));
        toThePacks << "Down";
        ASSERT_NO_FATAL_FAILURE(p.keysOn(editor, toThePacks));
        // the digits at the clerk's pace, the notice watched for
        QStringList digits;
        for (const QChar d : packs) digits << QString(d);
        testing_go::FramedWindows framed;
        ASSERT_NO_FATAL_FAILURE(p.keysOn(editor, digits, 150));
        EXPECT_TRUE(framed.came()) << "no check came: the other program's work went unseen";
        // what the box shows, copied as the clerk would
        QGuiApplication::clipboard()->clear();
        ASSERT_NO_FATAL_FAILURE(p.keysOn(editor, {"ctrl+a", "ctrl+c"}));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == packs; }, 5000))
            << "the box shows " << QGuiApplication::clipboard()->text().toStdString();
        // the box left, the editor closed, the program ended
        ASSERT_NO_FATAL_FAILURE(p.keysOn(editor, {"Return"}));
        ASSERT_NO_FATAL_FAILURE(p.keysOn(editor, {"alt+F4"}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !p.windows().contains(editor); }, 20000))
            << p.described().toStdString();
        ASSERT_NO_FATAL_FAILURE(p.menuEntry(main, "alt+a", "u"));
        EXPECT_TRUE(p.endedWell()) << p.errors().toStdString();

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

}  // namespace
