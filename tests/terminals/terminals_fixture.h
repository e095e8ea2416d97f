#pragma once
// The articles, EANs and promotions the terminal tests start from, over the order fixture.
#include <QDate>
#include <QFile>
#include <QFileInfo>

#include "orders/orders_fixture.h"

namespace terminals_test {

class TerminalsTest : public orders_test::OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        // ACQUA: 6 a pack at 1.25; its EAN-8 and EAN-13
        article({.codart = 10,
                 .desart = "ACQUA",
                 .umart = "CT",
                 .imbart = 6.0,
                 .przart = 1.25,
                 .ivart = 22,
                 .ea1art = "8001234567890"});
        ean("8001234567890", 10);
        ean("0000012345678", 10);
        // PASTA, found by its code
        article({.codart = 4321,
                 .desart = "PASTA",
                 .umart = "PZ",
                 .imbart = 12.0,
                 .przart = 0.8,
                 .ivart = 10,
                 .ea1art = "8000000004321"});
        ean("8000000004321", 4321);
        // an EAN whose article is gone
        ean("8009999999999", 777);
    }
    void promo(const QString& ean, const QString& from, const QString& to, double price) const {
        exec("INSERT INTO promozioni ([eanarp], [dalarp], [allarp], [przarp]) VALUES (?, ?, ?, ?)",
             {ean, from, to, price});
    }
    // Fills `codean` past two pages, then damages those as a failing disk would: the EAN returned
    // (of ACQUA) lies on them, the fixture's EANs do not. `db` is open again afterwards.
    QByteArray damagedEan();
    // Writes `bytes` as the file of Windows path `windowsPath` under the root.
    QString dataFile(const QString& windowsPath, const QByteArray& bytes) const {
        const QString path = native(windowsPath);
        writeFile(path, bytes);
        return path;
    }
};

// Keeps the files of a folder from being deleted for its lifetime (also for root, through the
// immutable flag); false from ok() when the system does not allow it.
class Undeletable {
public:
    explicit Undeletable(const QString& dir);
    ~Undeletable();
    bool ok() const { return m_ok; }

private:
    QString m_dir;
    bool m_ok = false;
    bool m_immutable = false;
};

}  // namespace terminals_test
