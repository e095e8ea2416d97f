// What the user sees while the first open of an earlier version's database makes its indexes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QTimer>

#include "common/db.h"
#include "common/schema.h"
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

    // what the screen holds while the indexes are made: the window paints between two of them
    QString text;
    int value = -1, maximum = -1;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    QTimer::singleShot(0, [&] {
        if (QProgressDialog* d = shownPreparation()) {
            text = d->labelText();
            value = d->value();
            maximum = d->maximum();
        }
        if (const QCursor* c = QApplication::overrideCursor()) cursor = c->shape();
    });
    QString error;
    ASSERT_TRUE(db::main(&error)) << error.toStdString();
    EXPECT_EQ(text, "Preparazione dell'archivio in corso...");
    EXPECT_EQ(value, 0);
    EXPECT_EQ(maximum, 3);
    EXPECT_EQ(cursor, Qt::WaitCursor);
    // and once they are made, nothing stays
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    testing_go::settle();
    EXPECT_EQ(shownPreparation(), nullptr);
}
