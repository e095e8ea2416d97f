/*
 * Checks the order store against the fixture's database: numbering of orders and lines, line
 * amounts by writer, header writes, deletions, merges, listings and refusals. Order and line
 * numbers are decided when the write happens, from the highest stored number, whatever number the
 * caller put in a Header or Line. Work passed as an AlsoInWrite callback runs inside the same
 * write, and if it fails nothing of that write is stored. One test runs this binary twice more as
 * child processes, chosen through environment variables. The children write concurrently to one
 * database file, and the parent then counts the rows.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <limits>

#include "orders/orderlines.h"
#include "orders/orders_fixture.h"
#include "orders/orderstore.h"

using namespace orders;
using orders_test::OrdersTest;

// The empty subclass only gives these tests their own suite name under OrdersTest's setup.
class OrderNumbering : public OrdersTest {};

TEST_F(OrderNumbering, EmptyYearStartsAtOne) {
    // An order in the previous year shows that numbering is per year: 2026 still has no orders.
    header(2025, 40);
    EXPECT_EQ(lastOrderNumber(*db, 2026), 0);
    EXPECT_EQ(nextOrderNumber(*db, 2026), 1);
    Header h;
    h.anno = 2026;
    h.dataor = QDate(2026, 3, 10);
    // No numero is set. The store picks it and writes state "I" although the Header holds none.
    const auto k = createOrder(*db, h);
    ASSERT_TRUE(k);
    EXPECT_EQ(*k, (OrderKey{2026, 1}));
    EXPECT_EQ(field("SELECT [fl3ts] FROM testa WHERE anno = 2026 AND numero = 1").toString(), "I");
}

TEST_F(OrderNumbering, YearWithGapsTakesHighestPlusOne) {
    // Gaps 1, 2, 5 give a last number of 5. The later year's order 9 does not count, so the new
    // order is 6.
    for (int n : {1, 2, 5}) header(2026, n);
    header(2027, 9);
    EXPECT_EQ(lastOrderNumber(*db, 2026), 5);
    Header h;
    h.anno = 2026;
    h.numero = 3;  // a proposed number is not what decides
    EXPECT_EQ(createOrder(*db, h)->numero, 6);
}

TEST_F(OrderNumbering, TwoProposalsAtOnceWriteTwoOrders) {
    header(2026, 7);
    const qint32 proposedA = nextOrderNumber(*db, 2026);
    const qint32 proposedB = nextOrderNumber(*db, 2026);
    // Both proposals read 8 because nothing was written in between. createOrder recomputes at
    // write time, so the orders get 8 and 9 instead of clashing.
    ASSERT_EQ(proposedA, proposedB);
    Header a, b;
    a.anno = b.anno = 2026;
    a.numero = proposedA;
    b.numero = proposedB;
    a.dsccliente = "A";
    b.dsccliente = "B";
    const auto ka =
        createOrder(*db, a, {makeLine(Writer::PriceList, 1, kNoEan, "UNO", "CT", 6, 1, 22, 1)});
    const auto kb =
        createOrder(*db, b, {makeLine(Writer::Promotion, 2, kNoEan, "DUE", "PZ", 1, 1, 22, 1)});
    ASSERT_TRUE(ka && kb);
    EXPECT_EQ(ka->numero, 8);
    EXPECT_EQ(kb->numero, 9);
    EXPECT_EQ(readLines(*db, *ka).at(0).descrizione, "UNO");
    EXPECT_EQ(readLines(*db, *kb).at(0).descrizione, "DUE");
}

TEST_F(OrderNumbering, LinesContinueFromHighestAndKeepGaps) {
    const OrderKey k = header(2026, 1);
    for (int n : {1, 2, 5}) line(k, n, kNoEan, "X", "CT", 1, 1, 1);
    const OrderKey other = header(2026, 2);
    line(other, 30, kNoEan, "Y", "CT", 1, 1, 1);
    EXPECT_EQ(lastLineNumber(*db, k), 5);
    // a window that counted lines itself and proposes an old number does not decide the key
    Line l = makeLine(Writer::QuickEntry, 7, kNoEan, "NUOVA", "CT", 6, 2, 22, 3);
    // Number 2 is already taken, yet appendLine stores 6, which is 5 + 1. appendLines returns the
    // last number it wrote: 8, after 7.
    l.bns = 2;
    EXPECT_EQ(appendLine(*db, k, l), 6);
    EXPECT_EQ(appendLines(*db, k, {l, l}), 8);
    QList<qint16> numbers;
    for (const Line& r : readLines(*db, k)) numbers << r.bns.value_or(-1);
    EXPECT_EQ(numbers, (QList<qint16>{1, 2, 5, 6, 7, 8}));
    // Index 3 is the first appended line (bns 6). Its date is the fixture clock's day, not the
    // header's.
    EXPECT_EQ(readLines(*db, k).at(3).bdator, QDate(2026, 3, 10));
}

TEST_F(OrderNumbering, NewOrderNumbersItsLinesFromOne) {
    Header h;
    h.anno = 2026;
    const auto k = createOrder(*db, h,
                               {makeLine(Writer::TerminalNew, 1, "8001", "A", "CT", 6, 1.5, 22, 2),
                                makeLine(Writer::TerminalNew, 2, "8002", "B", "PZ", 1, 2, 22, 3)});
    ASSERT_TRUE(k);
    const auto lines = readLines(*db, *k);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).bns, 1);
    EXPECT_EQ(lines.at(1).bns, 2);
}

TEST_F(OrderNumbering, WorkInTheSameWriteThatFailsWritesNothing) {
    const OrderKey k = header(2026, 1);
    const Line l = makeLine(Writer::PriceList, 7, kNoEan, "NUOVA", "CT", 6, 2, 22, 3);
    // This stands for work in the same write that fails and reports why through err.
    auto refuse = [](QString* err) {
        *err = "rifiutato";
        return false;
    };
    QString err;
    EXPECT_FALSE(appendLines(*db, k, {l, l}, &err, refuse));
    EXPECT_EQ(err, "rifiutato");
    // Neither of the two lines survives the refusal.
    EXPECT_EQ(lineCount(*db, k), 0);
    Header h;
    h.anno = 2026;
    EXPECT_FALSE(createOrder(*db, h, {l}, &err, refuse));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM testa").toInt(), 1);
    // the work sees the lines it is stored with
    int seen = 0;
    EXPECT_TRUE(appendLines(*db, k, {l}, &err, [&](QString*) {
        // The callback already counts one line, so it runs after the insert and inside the same
        // write.
        seen = lineCount(*db, k);
        return true;
    }));
    EXPECT_EQ(seen, 1);
}

// Two instances of the program creating orders at the same moment: each write waits for the
// other's, and every order gets a number of its own. The test runs this binary twice more as the
// two instances, each writing its orders through its own connection.
TEST_F(OrderNumbering, TwoInstancesCreatingOrdersAtOnceBothWrite) {
    constexpr int kOrders = 40;
    // The variable is set only for the children. In a normal run it is empty, and the parent
    // branch below runs.
    const QString childDb = qEnvironmentVariable("GO_ORDER_WRITER_DB");
    if (!childDb.isEmpty()) {
        // one of the two instances: starts when the other has started too
        const QString go = childDb + ".via";
        while (!QFile::exists(go)) QThread::msleep(1);
        QString err;
        // Each child opens the file itself, so the two writers use separate connections.
        auto d = platform::Database::open(childDb, platform::Database::Mode::OpenExisting, &err);
        ASSERT_TRUE(d) << err.toStdString();
        // each write takes a moment, as one that clears typed quantities does: the other
        // instance's write always comes in the middle of one
        const AlsoInWrite aMoment = [](QString*) {
            // Sleeping inside each write widens the window in which the other instance's write
            // overlaps it.
            QThread::msleep(5);
            return true;
        };
        for (int i = 0; i < kOrders; ++i) {
            Header h;
            h.anno = 2026;
            // The tag, A or B, goes into the customer description so the parent can count each
            // instance's orders.
            h.dsccliente = qEnvironmentVariable("GO_ORDER_WRITER_TAG");
            const auto k = createOrder(
                *d, h, {makeLine(Writer::QuickEntry, i, kNoEan, "RIGA", "PZ", 1, 1, 22, 1)}, &err,
                aMoment);
            // A failed create fails the child's test and gives a non-zero exit code, which the
            // parent checks.
            ASSERT_TRUE(k) << err.toStdString();
        }
        // The child's copy ends here, before the parent's code.
        return;
    }

    QProcess instances[2];
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("GO_ORDER_WRITER_DB", db->file());
        env.insert("GO_ORDER_WRITER_TAG", i == 0 ? "A" : "B");
        instances[i].setProcessEnvironment(env);
        // Merged channels let readAll show all of a failing child's output.
        instances[i].setProcessChannelMode(QProcess::MergedChannels);
        // The filter makes each child run only this test.
        instances[i].start(
            QCoreApplication::applicationFilePath(),
            {"--gtest_filter=OrderNumbering.TwoInstancesCreatingOrdersAtOnceBothWrite"});
        ASSERT_TRUE(instances[i].waitForStarted());
    }
    // The gate file appears only after both children have started, so neither begins writing
    // alone.
    writeFile(db->file() + ".via", "");
    for (QProcess& p : instances) {
        // Each child gets up to 120000 ms, two minutes.
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }
    // 80 headers with 80 distinct numbers and a maximum of 80 mean numbers 1 to 80 with no gap and
    // no duplicate.
    EXPECT_EQ(count("SELECT count(*) FROM testa WHERE anno = 2026"), 2 * kOrders);
    EXPECT_EQ(count("SELECT count(DISTINCT numero) FROM testa WHERE anno = 2026"), 2 * kOrders);
    EXPECT_EQ(count("SELECT max(numero) FROM testa WHERE anno = 2026"), 2 * kOrders);
    EXPECT_EQ(count("SELECT count(*) FROM testa WHERE dsccliente LIKE 'A%'"), kOrders);
    // Each order's single line is numbered 1 within its own order.
    EXPECT_EQ(count("SELECT count(*) FROM movimenti WHERE bns = 1"), 2 * kOrders);
}

TEST(LineAmounts, EachWriterByItsOwnRule) {
    struct Row {
        const char* name;
        Writer w;
        const char* unit;
        double price, perPack, packs, amount;
    };
    // Worked examples: quick entry CT gives 1.5 × 6 × 3 = 27 and PZ gives 1.5 × 3 = 4.5. In the
    // workbook import, 0.125 rounds half to even to 0.12.
    const Row rows[] = {
        {"quick entry CT: price x pieces", Writer::QuickEntry, "CT", 1.5, 6, 3, 27},
        {"quick entry PZ: price x packs", Writer::QuickEntry, "PZ", 1.5, 6, 3, 4.5},
        {"article list: pieces whatever the unit", Writer::ArticleList, "PZ", 0.5, 12, 3, 18},
        {"workbook import rounds to cents", Writer::WorkbookImport, "CT", 0.333, 1, 1, 0.33},
        {"workbook import: half to even", Writer::WorkbookImport, "CT", 0.125, 1, 1, 0.12},
        {"terminal new order FR: packs x price x per pack", Writer::TerminalNew, "FR", 2, 5, 3, 30},
        {"editor quantity CT", Writer::EditorQuantity, "CT", 2.5, 6, 4, 60},
        {"editor quantity PZ", Writer::EditorQuantity, "PZ", 2.5, 6, 4, 10},
        {"editor quantity BS: packs only", Writer::EditorQuantity, "BS", 2.5, 6, 4, 10},
        {"editor unit PZ", Writer::EditorUnit, "PZ", 2.5, 6, 4, 10},
        {"editor unit BS: per pack", Writer::EditorUnit, "BS", 2.5, 6, 4, 60},
        {"editor unit 00 rounds", Writer::EditorUnit, "00", 0.333, 1, 1, 0.33},
        {"price list", Writer::PriceList, "PZ", 1.25, 4, 2, 10},
        {"promotion with the unrounded cost", Writer::Promotion, "CT", 1.005, 10, 1, 10.05},
        {"terminal new order", Writer::TerminalNew, "CT", 1.5, 6, 2, 18},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(lineAmount(r.w, r.unit, r.price, r.perPack, r.packs), r.amount, 1e-9) << r.name;
    // With 0 pieces per pack no amount is computed, so the caller keeps the old one.
    EXPECT_FALSE(unitChangeAmount("BS", 2.5, 0, 4).has_value())
        << "no pieces per pack: amount stays";
    // makeLine applies the QuickEntry CT rule: colli 6 × 3 = 18 and totrig 1.5 × 18 = 27.
    const Line l = makeLine(Writer::QuickEntry, 5, kNoEan, "D", "CT", 6, 1.5, 22, 3);
    EXPECT_EQ(l.colli, 18);
    EXPECT_EQ(l.totrig, 27);
}

class OrderHeaders : public OrdersTest {};

TEST_F(OrderHeaders, WriteAddsOnceThenKeepsDateAndState) {
    Header h;
    h.anno = 2026;
    h.numero = 4;
    h.dataor = QDate(2026, 3, 10);
    h.dsccliente = "MARKET ROSSI";
    h.dscsede = "MAGAZZINO NORD";
    h.codsede = 1;
    h.codlis = "33";
    // The first write inserts the header, with texts padded to 35 characters and state "I".
    ASSERT_TRUE(writeHeader(*db, h));
    auto stored = readHeader(*db, {2026, 4});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->dsccliente, QString("MARKET ROSSI").leftJustified(35));
    EXPECT_EQ(stored->dscsede.size(), 35);
    EXPECT_EQ(stored->fl3ts, "I");
    // State and date are changed directly, so the second write can be seen to leave them alone
    // while it updates codlis.
    ASSERT_TRUE(db->exec("UPDATE testa SET fl3ts = 'T', dataor = '2026-01-02' WHERE numero = 4"));
    h.dataor = QDate(2026, 3, 11);
    h.codlis = "01";
    ASSERT_TRUE(writeHeader(*db, h));
    stored = readHeader(*db, {2026, 4});
    EXPECT_EQ(stored->fl3ts, "T");
    EXPECT_EQ(stored->dataor, QDate(2026, 1, 2));
    EXPECT_EQ(stored->codlis, "01");
    EXPECT_EQ(field("SELECT count(*) FROM testa").toInt(), 1);
}

TEST_F(OrderHeaders, DeleteOrderTakesItsLinesOnly) {
    // Order c has the same number in another year, so the delete must match the year too.
    const OrderKey a = header(2026, 1), b = header(2026, 2), c = header(2025, 1);
    for (const OrderKey& k : {a, b, c}) line(k, 1, kNoEan, "X", "CT", 1, 1, 1);
    ASSERT_TRUE(deleteOrder(*db, a));
    EXPECT_FALSE(headerExists(*db, a));
    EXPECT_EQ(lineCount(*db, a), 0);
    EXPECT_EQ(lineCount(*db, b), 1);
    EXPECT_EQ(lineCount(*db, c), 1);
    EXPECT_TRUE(headerExists(*db, c));
}

TEST_F(OrderHeaders, OnlyAnEmptyOrderLosesItsHeader) {
    const OrderKey empty = header(2026, 1), full = header(2026, 2), otherYear = header(2025, 1);
    line(full, 1, kNoEan, "X", "CT", 1, 1, 1);
    // The call succeeds on an order with lines but removes nothing.
    ASSERT_TRUE(deleteHeaderIfEmpty(*db, full));
    EXPECT_TRUE(headerExists(*db, full));
    EXPECT_EQ(lineCount(*db, full), 1);
    ASSERT_TRUE(deleteHeaderIfEmpty(*db, empty));
    EXPECT_FALSE(headerExists(*db, empty));
    EXPECT_TRUE(headerExists(*db, otherYear));
}

TEST_F(OrderHeaders, MergesAddToTheMatchingLine) {
    const OrderKey k = header(2026, 1);
    // The workbook rule rounds to cents. Adding one pack by article 77 gives 3 × 0.333 × 6 =
    // 5.994, stored as 5.99.
    ASSERT_TRUE(appendLine(
        *db, k, makeLine(Writer::WorkbookImport, 77, "8001234567890", "A", "CT", 6, 0.333, 22, 2)));
    ASSERT_TRUE(addPacksByArticle(*db, k, 77, 1));
    Line l = readLines(*db, k).at(0);
    EXPECT_EQ(l.quantita, 3);
    EXPECT_EQ(l.colli, 18);
    EXPECT_DOUBLE_EQ(l.totrig, 5.99);
    // the line's own price and pieces per pack decide its pieces and amount
    ASSERT_TRUE(addPacksByEan(*db, k, "8001234567890", 2));
    l = readLines(*db, k).at(0);
    EXPECT_EQ(l.quantita, 5);
    EXPECT_EQ(l.colli, 30);
    EXPECT_DOUBLE_EQ(l.totrig, 5 * 0.333 * 6);
    // An EAN or article with no matching line gives false, and no new line is added.
    EXPECT_FALSE(addPacksByEan(*db, k, "8001234567891", 2));
    EXPECT_FALSE(addPacksByArticle(*db, k, 78, 1));
    EXPECT_EQ(lineCount(*db, k), 1);
}

TEST_F(OrderHeaders, ListByStateAndByDay) {
    header(2026, 1, "I");
    header(2026, 2, "T");
    // A NULL state is listed under Any and has no fl3ts, but Entered leaves it out.
    header(2026, 3, QVariant());  // a header written without a state
    header(2025, 4, "I");
    auto numbers = [](const QVector<Header>& hs) {
        QList<int> n;
        for (const Header& h : hs) n << h.numero;
        return n;
    };
    EXPECT_EQ(numbers(headersOfYear(*db, 2026, StateFilter::Entered)), QList<int>{1});
    EXPECT_EQ(numbers(headersOfYear(*db, 2026, StateFilter::Transmitted)), QList<int>{2});
    EXPECT_EQ(numbers(headersOfYear(*db, 2026, StateFilter::Any)), (QList<int>{1, 2, 3}));
    EXPECT_FALSE(headersOfYear(*db, 2026, StateFilter::Any).at(2).fl3ts.has_value());
    // Listing by day ignores year and state: every fixture header shares one day.
    EXPECT_EQ(numbers(headersOfDate(*db, QDate(2026, 3, 1))), (QList<int>{1, 2, 3, 4}));
    EXPECT_TRUE(headersOfDate(*db, QDate(2026, 3, 2)).isEmpty());
}

// Whatever window or import writes, a transmitted order takes no more lines and no line carries
// more packs than the order file can hold.
TEST_F(OrderHeaders, WritersRefuseATransmittedOrderAndTooManyPacks) {
    const QString sentText =
        "ATTENZIONE !!! L'ordine 1 è già stato trasmesso: le righe non sono state aggiunte !!!";
    const QString tooMany = "ATTENZIONE !!!! La quantità supera il massimo di 9.999,999 colli ...";
    EXPECT_EQ(tooManyPacksMessage(), tooMany);
    EXPECT_EQ(tooManyWholePacksMessage(),
              "ATTENZIONE !!!! La quantità supera il massimo di 9.999 colli ...");
    const OrderKey sent = header(2026, 1, "T");
    line(sent, 1, "8001234567890", "A", "CT", 6, 2, 3);
    const Line l = makeLine(Writer::QuickEntry, 7, "8001234567890", "A", "CT", 6, 2, 22, 1);
    QString err;
    // Each refusal puts the same message into err, and the stored line keeps 3 packs.
    EXPECT_FALSE(appendLine(*db, sent, l, &err));
    EXPECT_EQ(err, sentText);
    err.clear();
    EXPECT_FALSE(addPacksByArticle(*db, sent, 100, 1, &err));
    EXPECT_EQ(err, sentText);
    err.clear();
    EXPECT_FALSE(addPacksByEan(*db, sent, "8001234567890", 1, &err));
    EXPECT_EQ(err, sentText);
    EXPECT_EQ(readLines(*db, sent).at(0).quantita, 3);
    EXPECT_EQ(lineCount(*db, sent), 1);

    const OrderKey open = header(2026, 2);
    struct Row {
        double packs;
        bool taken;
    };
    // ±9999.999 is accepted. Anything beyond it, huge values and NaN are refused.
    const Row rows[] = {{9999.999, true},
                        {-9999.999, true},
                        {9999.9991, false},
                        {10000, false},
                        {-10000, false},
                        {99999999999.0, false},
                        {std::numeric_limits<double>::quiet_NaN(), false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.packs);
        err.clear();
        const Line many = makeLine(Writer::QuickEntry, 7, kNoEan, "B", "PZ", 1, 1, 22, r.packs);
        EXPECT_EQ(appendLine(*db, open, many, &err).has_value(), r.taken);
        Header h;
        h.anno = 2027;
        // err is not passed here, so its check reflects only appendLine.
        EXPECT_EQ(createOrder(*db, h, {many}).has_value(), r.taken);
        EXPECT_EQ(err, r.taken ? QString() : tooMany);
    }
    // Each of the two accepted packs values added one line to the open order and created one order
    // in the later year.
    EXPECT_EQ(lineCount(*db, open), 2);
    EXPECT_EQ(count("SELECT count(*) FROM testa WHERE anno = 2027"), 2);
    line(open, 3, "8009", "C", "PZ", 1, 1, 9999);
    // The line's 9999 packs plus 1 would exceed the limit, so the merge is refused with the same
    // message.
    EXPECT_FALSE(addPacksByEan(*db, open, "8009", 1, &err));
    EXPECT_EQ(err, tooMany);
}
