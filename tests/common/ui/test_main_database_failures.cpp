// What the windows say when the main database cannot be opened, or a table they read cannot be
// read: the reason in one critical box, and nothing written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "articles/ui/aggean.h"
#include "articles/ui/art01.h"
#include "articles/ui/art03.h"
#include "articles/ui/art06.h"
#include "articles/ui/art06b.h"
#include "common/clock.h"
#include "common/context.h"
#include "common/db.h"
#include "common/ui/forms.h"
#include "common/ui/msgbox.h"
#include "downloads/ui/trxlis.h"
#include "downloads/ui/trxlis2.h"
#include "orders/ui/art07.h"
#include "orders/ui/ord01.h"
#include "orders/ui/ord02.h"
#include "orders/ui/ord03.h"
#include "shell/ui/cli01.h"
#include "shell/ui/sed02.h"
#include "shell/ui/sed03.h"
#include "support/articles_data.h"
#include "support/damage.h"
#include "support/fixture.h"

namespace {

// A promotion article file of one line: an article and an EAN that the database does not hold.
QByteArray promotionLine() {
    QByteArray l(213, ' ');
    auto put = [&](int start, const QByteArray& t) { l.replace(start - 1, t.size(), t); };
    put(1, "2024");
    put(6, "00017");
    put(21, "004711");
    put(28, "8001111111111");
    put(99, "000002500");
    return l + "\r\n";
}

class MainDatabaseFailures : public testing_go::RootTest {
protected:
    struct Place {
        const char* name;
        std::function<void()> before;  // over a sound database
        std::function<void()> act;     // what the clerk does once the database failed
        const char* table;             // whose loss the place must tell; null: not tried
    };

    QString file() const { return db::nativeFile("c:\\omba\\dati.mdb"); }

    // A fresh database with the article and files the places read, the context set.
    void freshStore() {
        forms::unloadAll();
        testing_go::settle();
        platform::Database::closeAll();
        for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(file() + suffix);
        resetContext();
        ctx().drive = "c:";
        ctx().path_telxon_ord = "c:\\Telxon\\Dati\\Ord";
        const platform::Database db = articles_test::mainDb();
        articles_test::addArticle(db, {.codart = 7, .desart = "SEVEN", .umart = "CT"});
        ASSERT_TRUE(db.exec("DELETE FROM clienti WHERE codcliente = 1"));
        ASSERT_TRUE(
            db.exec("INSERT INTO clienti (codcliente, dsccliente, codfat) VALUES (1, 'MARKET "
                    "ROSSI', 809)"));
        writeFile(native("c:\\Telxon\\Dati\\Ord00809.DAT"), "80012345678900004\r\n");
        writeFile(native("\\omba\\promolirta.txt"), promotionLine());
    }

    static QPushButton* button(QWidget* w, const char* name) {
        auto* b = w->findChild<QPushButton*>(name);
        EXPECT_TRUE(b) << name;
        return b;
    }

    QList<Place> places() {
        return {
            {"EAN codes of an article",
             {},
             [] {
                 ctx().w_codart_ean = "7";
                 forms::show<aggean>();
             },
             "codean"},
            {"article search", {}, [] { forms::show<art01>(); }, "articolo"},
            {"alternative unit of the card",
             [] {
                 ctx().w_articolo = 7;
                 forms::show<art03>();
             },
             [] {
                 QTest::mouseClick(button(forms::instance<art03>(), "Command2"), Qt::LeftButton);
             },
             "articolo"},
            {"store record", {}, [] { forms::show<cli01>(); }, "listini"},
            {"site chosen", [] { forms::show<sed03>(); },
             [] {
                 auto* grid = forms::instance<sed03>()->findChild<QTableView*>("flex2");
                 ASSERT_TRUE(grid);
                 QTest::keyClick(grid, Qt::Key_Return);
             },
             "clienti"},
            {"first free number of the Telxon acquisition",
             [] { ASSERT_TRUE(forms::showWindow("Trxtelex")); },
             [] {
                 Form* f = forms::loadedWindow("Trxtelex");
                 ASSERT_TRUE(f);
                 QTest::mouseClick(button(f, "Command2"), Qt::LeftButton);
             },
             "testa"},
            {"promotion articles", {}, [] { forms::show<TrxLis2>()->aggiorna_loc(); }, "codean"},
            {"wholesaler offers", {}, [] { forms::show<TrxLis>()->quarenzoJUX(); }, nullptr},
        };
    }

    // Types `text` into the box `name` of `w` and presses Enter.
    static void enter(QWidget* w, const char* name, const char* text) {
        ASSERT_TRUE(w);
        auto* box = w->findChild<QLineEdit*>(name);
        ASSERT_TRUE(box) << name;
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    static void showSites() {
        ctx().w_codcliente = 1;
        forms::show<sed02>();
    }
    static void showPriceList() {
        ctx().w_tipges = "M";
        forms::show<art06>();
    }

    // Order 2 of this year, of the store's customer, for its site 1, with 25 lines.
    void addOrder() {
        const platform::Database d = articles_test::mainDb();
        const QVariant year = clock_::today().year();
        ASSERT_TRUE(
            d.exec("INSERT INTO sedi (codcliente, codsede, dscsede) VALUES (1, 1, 'NORD')"));
        ASSERT_TRUE(
            d.exec("INSERT INTO testa (anno, numero, dataor, cliente, dsccliente, codsede, "
                   "dscsede, codlis, fl3ts) VALUES (?, 2, ?, 1, 'MARKET ROSSI', 1, 'NORD', '01', "
                   "'I')",
                   {year, clock_::today().toString(Qt::ISODate)}));
        for (int bns = 1; bns <= 25; ++bns)
            ASSERT_TRUE(d.exec(
                "INSERT INTO movimenti (bannoc, bnumer, bns, articoli, descrizione, unitam, "
                "imballo, prezzo, iva, quantita, colli, totrig) VALUES (?, 2, ?, 7, 'SEVEN', 'CT', "
                "1, 1, 10, 1, 1, 1)",
                {year, bns}));
    }
    // Opens the order list and clicks the row of order 2.
    static void chooseOrderInTheList() {
        auto* grid = forms::show<Ord03>()->findChild<QTableWidget*>("flex1");
        ASSERT_TRUE(grid);
        const QList<QTableWidgetItem*> found = grid->findItems("2", Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        const QModelIndex at = grid->indexFromItem(found.first());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
    }
    static void openTheOrder() {
        ctx().w_anno = clock_::today().year();
        ctx().w_numero = 2;
        ASSERT_TRUE(ord02::open());
    }
    static void openTheQuickEntry() {
        openTheOrder();
        QTest::mouseClick(button(forms::instance<ord02>(), "Command5"), Qt::LeftButton);
        ASSERT_TRUE(forms::isLoaded<Ord01>());
    }

    // Moves the store's pages from the journal into the file itself, where the program's
    // connections then read them.
    void settleIntoTheFile() {
        ASSERT_TRUE(articles_test::mainDb().exec("PRAGMA wal_checkpoint(TRUNCATE)"));
        ASSERT_GT(QFileInfo(file()).size(), 64 * 1024);
    }

    // Drops the pages the program's connections keep in memory, as a day's other work does: what
    // the windows read next comes from the file.
    void forgetThePagesRead() {
        const auto d = db::main();
        ASSERT_TRUE(d);
        for (QSqlDatabase h : {d->handle(), d->gridHandle()})
            ASSERT_TRUE(QSqlQuery(h).exec("PRAGMA shrink_memory"));
    }

    // What the program keeps in memory of the file when it is replaced.
    enum class Known { Nothing, Schema, Everything };
    static const char* nameOf(Known k) {
        return k == Known::Nothing  ? ""
               : k == Known::Schema ? ", schema known"
                                    : ", every page known";
    }
    // Copies `bytes` over the file. The program then reads every page from the file; or, with
    // the schema known, the pages past the list of tables it has read; or none, with every page
    // it has read known.
    void replaceTheFile(const QByteArray& bytes, Known known) {
        if (known != Known::Everything) forgetThePagesRead();
        if (known == Known::Schema) {
            ASSERT_TRUE(db::main());
        }
        writeFile(file(), bytes);
    }

    // The one box shown since the last clear: critical, naming the file and `says`.
    void expectOneCriticalBox(const QString& says) {
        testing_go::settle();
        ASSERT_EQ(boxes.shown().size(), 1) << boxes.texts().join("\n---\n").toStdString();
        EXPECT_EQ(boxes.shown().first().icon, msg::Icon::Critical);
        EXPECT_TRUE(boxes.last().contains(file())) << boxes.last().toStdString();
        EXPECT_TRUE(boxes.last().contains(says)) << boxes.last().toStdString();
    }
};

TEST_F(MainDatabaseFailures, AMainDatabaseThatCannotBeOpenedIsToldAndLeftAlone) {
    const QByteArray junk = QByteArray("Elenco articoli, non un database.\n").repeated(100);
    for (const Place& p : places()) {
        SCOPED_TRACE(p.name);
        freshStore();
        if (p.before) p.before();
        platform::Database::closeAll();
        writeFile(file(), junk);
        boxes.clear();
        p.act();
        expectOneCriticalBox("non è un database");
        EXPECT_EQ(readFile(file()), junk);
    }
}

TEST_F(MainDatabaseFailures, ATableThatCannotBeReadIsToldNotTakenForEmpty) {
    for (const Place& p : places()) {
        if (!p.table) continue;
        SCOPED_TRACE(p.name);
        freshStore();
        if (p.before) p.before();
        ASSERT_TRUE(articles_test::mainDb().exec(QStringLiteral("DROP TABLE %1").arg(p.table)));
        boxes.clear();
        p.act();
        expectOneCriticalBox(p.table);
    }
}

TEST_F(MainDatabaseFailures, AFileReplacedUnderTheProgramIsToldNeverACrash) {
    freshStore();
    settleIntoTheFile();
    forms::show<art07>();
    testing_go::settle();
    // shorter than the file the program read: the pages it reads next lie past its end
    writeFile(file(), QByteArray("Elenco articoli, non un database.\n").repeated(200).left(4096));

    const struct {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"quick entry, an EAN typed", [] { enter(forms::instance<art07>(), "codw", "8"); }},
        {"delivery sites", &showSites},
        {"price list", &showPriceList},
        {"price list searched by code", [] { enter(forms::instance<art06>(), "codw", "7"); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        boxes.clear();
        step.act();
        expectOneCriticalBox(platform::Database::noticeSubject(file()));
    }
}

// Junk or nothing copied over the file while the order windows are open: each thing the clerk
// does says so in one box, writes nothing, and no order is shown as an empty one.
TEST_F(MainDatabaseFailures, AFileThatCannotBeReadAtAllIsToldOnceForEachAction) {
    QByteArray random(4096, 0);
    QRandomGenerator(56).fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
    const struct {
        const char* name;
        QByteArray bytes;
    } contents[] = {{"random bytes", random}, {"no bytes", {}}};
    const struct {
        const char* name;
        std::function<void()> before;  // over the sound store
        std::function<void()> act;
        std::function<void()> after;
    } steps[] = {
        {"Modifica in the order list", &chooseOrderInTheList,
         [] { QTest::mouseClick(button(forms::instance<Ord03>(), "Command4"), Qt::LeftButton); },
         [] {
             // the clerk stays with the list, not with an empty order 2
             EXPECT_FALSE(forms::isLoaded<ord02>());
             EXPECT_TRUE(forms::isLoaded<Ord03>());
         }},
        {"Uscita of the order editor", &openTheOrder,
         [] { QTest::mouseClick(button(forms::instance<ord02>(), "Command2"), Qt::LeftButton); },
         [] { EXPECT_FALSE(forms::isLoaded<ord02>()); }},
        {"the order list opened",
         [] { ASSERT_TRUE(db::main()); },
         [] { forms::show<Ord03>(); },
         {}},
        {"a line's packs changed in the order editor",
         &openTheOrder,
         [] {
             auto* editor = forms::instance<ord02>();
             auto* grid = editor->findChild<QTableWidget*>("flex1");
             const QRect colli = grid->visualRect(grid->model()->index(0, 2));
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, colli.center());
             auto* packs = editor->findChild<QLineEdit*>("quanw");
             QTest::keyClicks(packs, "3");
             QTest::keyClick(packs, Qt::Key_Down);
         },
         {}},
        // the article may well exist: the file, not the article, is what is missing
        {"an EAN scanned into the quick entry", &openTheQuickEntry,
         [] { enter(forms::instance<Ord01>(), "codarw", "8001234567890"); },
         [] {
             EXPECT_EQ(forms::instance<Ord01>()->findChild<QLineEdit*>("codarw")->text(),
                       "8001234567890");
         }},
        {"a line confirmed in the quick entry",
         [] {
             openTheQuickEntry();
             Ord01* quick = forms::instance<Ord01>();
             enter(quick, "codarw", "7");
             QTest::keyClicks(quick->findChild<QLineEdit*>("colliw"), "2");
         },
         [] { QTest::mouseClick(button(forms::instance<Ord01>(), "Command1"), Qt::LeftButton); },
         {}},
        {"an EAN searched in the ordering price list",
         [] {
             ctx().w_tipges = "M";
             forms::show<art06b>();
         },
         [] { enter(forms::instance<art06b>(), "gruw", "8001234567890"); },
         {}},
    };
    for (const Known known : {Known::Nothing, Known::Schema, Known::Everything})
        for (const auto& content : contents)
            for (const auto& step : steps) {
                SCOPED_TRACE(std::string(content.name) + ", " + step.name + nameOf(known));
                freshStore();
                addOrder();
                settleIntoTheFile();
                step.before();
                testing_go::settle();
                replaceTheFile(content.bytes, known);
                const QByteArray journal = readFile(file() + "-wal");
                boxes.clear();
                step.act();
                expectOneCriticalBox(platform::Database::noticeSubject(file()));
                if (step.after) step.after();
                EXPECT_EQ(readFile(file()), content.bytes) << "nothing is written";
                EXPECT_EQ(readFile(file() + "-wal"), journal) << "nor into the journal";
            }
}

// EANs scanned over a file that cannot be read: one box for the entry, which stays up while the
// scanner goes on typing, until the clerk answers it.
TEST_F(MainDatabaseFailures, AFramedEanEntryOverAnUnreadableFileIsToldInOneBoxThatStays) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window manager";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
    const struct {
        const char* name;
        std::function<QWidget*()> open;
        const char* box;
        const char* scanned;  // the scanner's keys, as xdotool's commands
    } entries[] = {
        {"the quick entry",
         [] {
             openTheQuickEntry();
             return forms::instance<Ord01>();
         },
         "codarw",
         // a code, its Enter, the next code
         "xdotool type --delay 60 8001234567890 && xdotool key Return && "
         "xdotool type --delay 60 8001234567891"},
        // the list is searched at each digit
        {"the article list", [] { return forms::show<art07>(); }, "codw",
         "xdotool type --delay 60 8001234567890"},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        freshStore();
        addOrder();
        settleIntoTheFile();
        QWidget* window = entry.open();
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        auto* code = window->findChild<QLineEdit*>(entry.box);
        ASSERT_TRUE(code);
        code->setFocus();
        testing_go::settle();
        // the lists are known: the lookup itself meets the junk
        replaceTheFile(QByteArray("Elenco articoli, non un database.\n").repeated(200).left(4096),
                       Known::Schema);

        msg::setAnswerer(nullptr);
        QList<QPointer<QMessageBox>> seen;
        QStringList texts;
        bool stayed = false;
        QElapsedTimer since;
        QProcess scanner;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (!seen.contains(box)) {
                seen << box;
                texts << box->text();
                since.start();
            }
            // the clerk reads it once the scanner is done
            if (scanner.state() != QProcess::NotRunning || since.elapsed() < 300) return;
            stayed = stayed || seen.size() == 1;
            QTest::keyClick(box, Qt::Key_Return);
        });
        watch.start(5);
        // the scanner's keys, through the window system, one after the other
        scanner.start("sh", {"-c", entry.scanned});
        ASSERT_TRUE(scanner.waitForStarted());
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return scanner.state() == QProcess::NotRunning; }, 10000));
        QTest::qWait(1000);
        watch.stop();
        boxes.resume();
        EXPECT_EQ(seen.size(), 1) << texts.join("\n---\n").toStdString();
        if (!texts.isEmpty()) {
            EXPECT_TRUE(texts.first().contains(file())) << texts.first().toStdString();
        }
        EXPECT_TRUE(stayed) << "the keys typed after the first closed its box";
    }
}

TEST_F(MainDatabaseFailures, AListOfAFileMadeUnreadableSaysWhy) {
    if (geteuid() == 0) GTEST_SKIP() << "the owner of everything reads a file of mode 000";
    const struct {
        const char* name;
        std::function<void()> open;
    } lists[] = {
        {"quick entry", [] { forms::show<art07>(); }},
        {"delivery sites", &showSites},
        {"price list", &showPriceList},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        // the program's own connection stays open on the file, as it stays while it runs
        freshStore();
        ASSERT_TRUE(QFile::setPermissions(file(), {}));
        boxes.clear();
        list.open();
        testing_go::settle();
        ASSERT_TRUE(QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner));
        expectOneCriticalBox("permessi");
    }
}

TEST_F(MainDatabaseFailures, ADamagedFileIsToldOnceForEachAction) {
    freshStore();
    {
        const platform::Database d = articles_test::mainDb();
        platform::Transaction t(d);
        for (int code = 100; code < 500; ++code)
            articles_test::addArticle(d, {.codart = code, .desart = "ARTICOLO"});
        ASSERT_TRUE(t.commit());
    }
    testing_go::damageTable(file(), "articolo");
    const auto d = db::main();
    ASSERT_TRUE(d);
    auto readAll = [&] {
        QString error;
        EXPECT_TRUE(d->all("SELECT * FROM articolo ORDER BY codart", {}, &error).isEmpty());
        return error;
    };

    // a long action meets the damage again and again while it paints: one notice, at its end
    boxes.clear();
    for (int i = 0; i < 5; ++i) {
        readAll();
        msg::paintDuringAction();
    }
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("\n---\n").toStdString();
    expectOneCriticalBox("danneggiato");

    // an action that says it in a box of its own: that box alone, also when the file fails again
    // after it (a repaint under the box)
    boxes.clear();
    msg::show(QStringLiteral("Impossibile leggere: ") + readAll(), msg::Icon::Critical);
    readAll();
    expectOneCriticalBox("Impossibile leggere");

    // the next action is told again
    boxes.clear();
    readAll();
    expectOneCriticalBox("danneggiato");
}

}  // namespace
