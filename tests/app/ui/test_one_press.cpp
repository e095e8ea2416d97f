// One press, one action: a second press of the button that started a long action (an upload, an
// acquisition, an import, an order from the price list) made while it runs is dropped, never run
// once the action is over. The presses go through the window system, as the clerk's mouse does, so
// that they wait in the program's queue while it works: these tests run on a real X server
// (scripts/under-window-manager.sh) and press with xdotool; elsewhere they are skipped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "common/context.h"
#include "common/ui/forms.h"
#include "orders/orderstore.h"
#include "platform/settings.h"
#include "support/articles_data.h"
#include "support/fixture.h"
#include "support/ftpserver.h"
#include "support/xlsx.h"

using platform::Key;
using platform::Settings;

namespace {

class OnePress;
struct Case {
    const char* name;
    // Readies the data and shows the window; the button pressed is `button` of it.
    std::function<Form*(OnePress*)> open;
    const char* button;
    // How many times the action ran: orders made, or order files the server stored.
    std::function<int(OnePress*)> runs;
    // The window open once the action is over (the one pressed, or the order editor it opened).
    const char* openAfter;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class OnePress : public testing_go::RootTest, public ::testing::WithParamInterface<Case> {
public:
    using RootTest::boxes;
    using RootTest::native;
    using RootTest::writeFile;

    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb" ||
            QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "needs an X server and xdotool (scripts/under-window-manager.sh)";
        RootTest::SetUp();
        ASSERT_EQ(articles_test::fillDemoStore(root(), 600), "");
        db = articles_test::mainDb();
        ASSERT_NE(forms::showWindow("Main"), nullptr);
        testing_go::settle();
        boxes.clear();
    }

    int count(const QString& sql) const { return db->scalar(sql).toInt(); }
    int orders() const { return count("SELECT count(*) FROM testa"); }
    // The articles with an EAN, as many as asked.
    QList<QByteArray> eans(int n) const {
        QList<QByteArray> out;
        for (const auto& r : db->all("SELECT a.ea1art FROM articolo a JOIN codean e ON "
                                     "e.eanare = a.ea1art WHERE length(a.ea1art) = 13 AND "
                                     "a.ea1art LIKE '80%' ORDER BY a.codart LIMIT ?",
                                     {n}))
            out << r.value(0).toString().toLatin1();
        return out;
    }

    static Form* shown(const char* name, const QString& file = {}) {
        return testing_go::showWithFile(name, file);
    }

    std::optional<platform::Database> db;
    QTemporaryDir served;
    QString journal;
    testing_go::FtpServer server;
};

// Clicks `button` `times` times, then asks the window manager to close the active window (Alt+F4),
// all through the window system: they reach the program as the clerk's do, through its queue.
void pressThroughTheWindowSystem(QWidget* button, int times) {
    const QPoint at = button->mapToGlobal(button->rect().center());
    QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(at.x()),
                                  QString::number(at.y()), "click", "--repeat",
                                  QString::number(times), "--delay", "30", "1", "key", "alt+F4"});
}

TEST_P(OnePress, ASecondPressWhileTheActionRunsIsDropped) {
    const Case& t = GetParam();
    Form* w = t.open(this);
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    testing_go::settle();
    auto* button = w->findChild<QPushButton*>(t.button);
    ASSERT_NE(button, nullptr);
    const int before = t.runs(this);

    // the first press starts the action; the timer fires at its first paint, and the clerk
    // presses twice more and closes the window while it works
    bool pressedAgain = false;
    QTimer::singleShot(0, button, [&] {
        pressedAgain = true;
        pressThroughTheWindowSystem(button, 2);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(pressedAgain) << "the action never painted";
    // whatever was queued has its turn now
    QTest::qWait(1500);
    testing_go::settle();
    EXPECT_EQ(t.runs(this), before + 1) << boxes.texts().join('\n').toStdString();
    EXPECT_NE(forms::loadedWindow(t.openAfter), nullptr);
}

const Case kCases[] = {
    {"InviaOrdine",
     [](OnePress* t) -> Form* {
         // order 3 of the demo store, made long enough to take seconds on a slow line
         const int year = QDate::currentDate().year();
         orders::Line l;
         l.desgru = "frutta";
         l.eanrig = "8001234567890";
         l.quantita = 1;
         l.descrizione = "ARTICOLO";
         EXPECT_TRUE(orders::appendLines(*t->db, {year, 3}, QVector<orders::Line>(20000, l)));
         t->journal = t->served.filePath("journal.txt");
         const quint16 port = t->server.start(t->served.path(), "123456", "pw",
                                              {"--rate", "400000", "--journal", t->journal});
         EXPECT_NE(port, 0);
         Settings::setValue(Key::OrderHost, "127.0.0.1");
         Settings::setValue(Key::OrderPort, port);
         Settings::setValue(Key::OrderUser, "123456");
         Settings::setValue(Key::OrderPassword, "pw");
         ctx().w_anno = year;
         ctx().w_numero = 3;
         ctx().w_data = QDateTime(QDate::currentDate(), QTime(0, 0));
         return t->shown("trxord");
     },
     "Command3",
     [](OnePress* t) {
         QFile f(t->journal);
         if (!f.open(QIODevice::ReadOnly)) return 0;
         return int(f.readAll().count("STOR "));
     },
     "trxord"},
    {"CreaOrdineOfATerminal",
     [](OnePress* t) -> Form* {
         QByteArray data;
         const QList<QByteArray> codes = t->eans(500);
         EXPECT_FALSE(codes.isEmpty());
         if (codes.isEmpty()) return nullptr;
         for (int i = 0; i < 6000; ++i) data += codes[i % codes.size()] + "0002\r\n";
         t->writeFile(t->native("c:\\Telxon\\Dati\\Ord00123.DAT"), data);
         return t->shown("Trxtelex");
     },
     "Command1", [](OnePress* t) { return t->orders(); }, "ord02"},
    {"ImportaOfTheWorkbook",
     [](OnePress* t) -> Form* {
         QJsonArray cells;
         const auto rows = t->db->all("SELECT codart FROM articolo ORDER BY codart LIMIT 500");
         for (int r = 0; r < 2000; ++r) {  // the window's last row
             cells << QJsonArray{r + 1, 1, rows[r % rows.size()].value(0).toInt()}
                   << QJsonArray{r + 1, 5, 2};
         }
         testing_go::makeXlsx(
             t->native("\\omba\\ordine_lungo.xlsx"),
             {{"sheets", QJsonArray{QJsonObject{{"name", "Foglio1"}, {"cells", cells}}}}});
         return t->shown("lis06b", "ordine_lungo.xlsx");
     },
     "Command4", [](OnePress* t) { return t->orders(); }, "lis06b"},
    {"ConfermaOfThePriceList",
     [](OnePress* t) -> Form* {
         QString err;
         EXPECT_TRUE(
             t->db->exec("UPDATE articolo SET colli = 2 WHERE codart IN (SELECT codart "
                         "FROM articolo ORDER BY codart LIMIT 500)",
                         {}, &err))
             << err.toStdString();
         t->boxes.answer(msg::Answer::Yes);  // "Sei sicuro di voler confermare questo Ordine ?"
         return t->shown("art06b");
     },
     "Command1", [](OnePress* t) { return t->orders(); }, "ord02"},
};

INSTANTIATE_TEST_SUITE_P(LongActions, OnePress, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
