// The backup copy of the live database.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "common/ui/forms.h"
#include "shell/backup.h"
#include "shell/shell_fixture.h"
#include "shell/ui/back01.h"
#include "shell/ui/back02.h"
#include "support/damage.h"

using shell_test::ShellTest;

namespace {
class BackupTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        setPaths();
        // Each test starts with 50 sites of customer 1, the count every copy is checked against.
        for (int i = 1; i <= 50; ++i)
            insert("sedi", {{"codcliente", 1}, {"codsede", i}, {"dscsede", "Sede"}});
    }
    // Counts the sites in a copy opened read-only, or returns -1 when the file won't open; the
    // copy is closed afterwards so later reads or replacements of the file find it released.
    int sitesIn(const QString& file) {
        auto copy = platform::Database::open(file, platform::Database::Mode::ReadOnly);
        EXPECT_TRUE(copy) << file.toStdString();
        const int n = copy ? copy->scalar("SELECT count(*) FROM sedi").toInt() : -1;
        platform::Database::close(file);
        return n;
    }
    // Unloads any earlier window so each call starts from a fresh one; the path box stays
    // read-only until Command1 is clicked, which the helper checks before and after.
    back01* openWindow(const QString& dest) {
        forms::unload<back01>();
        testing_go::settle();
        back01* w = forms::show<back01>();
        auto* text = w->findChild<QLineEdit*>("Text1");
        EXPECT_TRUE(text->isReadOnly());
        w->findChild<QPushButton*>("Command1")->click();
        EXPECT_FALSE(text->isReadOnly());
        text->setText(dest);
        return w;
    }
};
}  // namespace

TEST_F(BackupTest, CopyIsAWholeDatabaseWhileTheOriginalStaysOpen) {
    const platform::Database live = mainDb();
    // an open transaction of the program does not reach the copy
    ASSERT_TRUE(live.handle().transaction());
    // The delete runs inside the transaction and is rolled back, so both the copy and the live
    // database must still hold all 50 sites.
    live.exec("DELETE FROM sedi");
    live.handle().rollback();
    const QString dest = root() + "/copia.db";
    QString error;
    ASSERT_TRUE(shell::backupDatabase(live, dest, &error)) << error.toStdString();
    EXPECT_EQ(sitesIn(dest), 50);
    EXPECT_EQ(live.scalar("SELECT count(*) FROM sedi").toInt(), 50);
}

TEST_F(BackupTest, WindowCopiesAndReports) {
    back01* w = openWindow(root() + "/copia.db");
    w->findChild<QPushButton*>("cmdok")->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().icon, msg::Icon::Information);
    EXPECT_TRUE(boxes.last().contains(root() + "/copia.db"));
    EXPECT_EQ(sitesIn(root() + "/copia.db"), 50);
    EXPECT_TRUE(forms::isLoaded<back01>());
}

TEST_F(BackupTest, TheLiveDatabaseIsRefusedAsDestination) {
    const platform::Database live = mainDb();
    const QByteArray before = readFile(live.file());
    // Three spellings of a destination: the live file itself, a drive-letter path, and a path
    // through '..' that names the live file; each must be refused with a critical box.
    for (const QString& dest :
         {live.file(), QString("c:\\OMBA\\dati.db"), root() + "/omba/../omba/dati.db"}) {
        SCOPED_TRACE(dest.toStdString());
        boxes.clear();
        back01* w = openWindow(dest);
        w->findChild<QPushButton*>("cmdok")->click();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first().icon, msg::Icon::Critical);
        QString error;
        // The destination, translated by backupDestination, is refused as well when backupDatabase
        // is called directly, not only through the window.
        EXPECT_FALSE(shell::backupDatabase(live, shell::backupDestination(dest), &error));
    }
    // Comparing the bytes shows that none of the refused attempts touched the live file.
    EXPECT_EQ(readFile(live.file()), before);
    EXPECT_EQ(live.scalar("SELECT count(*) FROM sedi").toInt(), 50);
}

TEST_F(BackupTest, AnExistingFileIsReplacedOnlyAfterAsking) {
    const QString dest = root() + "/vecchia.db";
    writeFile(dest, "old backup");
    back01* w = openWindow(dest);
    // The first click is answered No to the replace question, so the old content stays; the
    // second, answered Yes, shows the question again and then the information box, two boxes in
    // all.
    boxes.answer(msg::Answer::No);
    w->findChild<QPushButton*>("cmdok")->click();
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().buttons, msg::Buttons::YesNo);
    EXPECT_EQ(readFile(dest), "old backup");

    boxes.clear();
    boxes.answer(msg::Answer::Yes);
    w->findChild<QPushButton*>("cmdok")->click();
    EXPECT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown().last().icon, msg::Icon::Information);
    EXPECT_EQ(sitesIn(dest), 50);
}

TEST_F(BackupTest, FailuresAreReported) {
    // A folder that does not exist, the root folder itself, and an empty path; each must end with
    // a critical box, and the missing folder is never created.
    for (const QString& dest : {root() + "/manca/copia.db", root(), QString()}) {
        SCOPED_TRACE(dest.toStdString());
        boxes.clear();
        back01* w = openWindow(dest);
        w->findChild<QPushButton*>("cmdok")->click();
        ASSERT_FALSE(boxes.shown().isEmpty());
        EXPECT_EQ(boxes.shown().last().icon, msg::Icon::Critical);
    }
    EXPECT_FALSE(QFile::exists(root() + "/manca"));
}

TEST_F(BackupTest, ADamagedDatabaseLeavesTheLastGoodBackupAsItWas) {
    {
        const platform::Database live = mainDb();
        platform::Transaction t(live);
        // The articles are committed and a good backup is taken before the table is damaged, so
        // the later attempt has a backup to leave untouched.
        for (int code = 1; code <= 400; ++code)
            ASSERT_TRUE(live.exec("INSERT INTO articolo (codart, desart) VALUES (?, ?)",
                                  {code, QStringLiteral("ARTICOLO %1").arg(code)}));
        ASSERT_TRUE(t.commit());
        ASSERT_TRUE(shell::backupDatabase(live, root() + "/buona.db"));
    }
    const QByteArray good = readFile(root() + "/buona.db");
    testing_go::damageTable(mainDb().file(), "articolo");

    back01* w = openWindow(root() + "/buona.db");
    boxes.answer(msg::Answer::Yes);  // replace the earlier backup
    w->findChild<QPushButton*>("cmdok")->click();
    testing_go::settle();
    // Two boxes: the question about replacing the earlier backup, answered Yes, then the critical
    // report of the damage.
    ASSERT_EQ(boxes.shown().size(), 2) << boxes.texts().join('\n').toStdString();
    EXPECT_EQ(boxes.shown().last().icon, msg::Icon::Critical);
    const QString said = boxes.last();
    EXPECT_TRUE(said.contains("Il database " + mainDb().file() + " è danneggiato"))
        << said.toStdString();
    EXPECT_TRUE(said.contains("il file " + root() + "/buona.db è rimasto com'era"))
        << said.toStdString();
    EXPECT_EQ(readFile(root() + "/buona.db"), good);
    // No partial file with the .part suffix, hidden or not, is left in the root after the failed
    // copy.
    EXPECT_EQ(QDir(root()).entryList({"*.part"}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(BackupTest, BrowserKeepsTheFirstFortyCharactersOfThePath) {
    back02* w = forms::show<back02>();
    auto* text = w->findChild<QLineEdit*>("Text1");
    EXPECT_EQ(text->text(), "c:\\Gravilex\\prove.txt");
    // Fifty characters are typed and the context path keeps the first forty.
    text->setText(QString(50, 'x'));
    w->findChild<QPushButton*>("cmdok")->click();
    EXPECT_EQ(ctx().w_percorso.str(), QString(40, 'x'));
}
