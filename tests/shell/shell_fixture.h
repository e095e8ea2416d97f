#pragma once
// The shell's tests: a fresh root with the main database, the store record and sibling settings.
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>

class QWidget;

#include "common/context.h"
#include "common/db.h"
#include "platform/database.h"
#include "support/fixture.h"

namespace shell_test {

class ShellTest : public testing_go::RootTest {
protected:
    void SetUp() override;
    // The main database under the root (created with the schema on first use).
    platform::Database mainDb();
    // Inserts a row; `fields` names the columns.
    void insert(const QString& table, const QVariantMap& fields);
    // Row 1 of `clienti` with these fields besides the code.
    void addStore(QVariantMap fields);
    // The sibling program's database with these (descrizione, host, user, pass) rows.
    void addSibling(const QList<QStringList>& rows);
    QSqlRecord storeRow();
    // The paths of the module context, as the start-up sets them.
    void setPaths();
};

// True when the inside of a box, as drawn on screen, is yellow (the box the user is in).
bool looksYellow(QWidget* w);

// Names of the windows the fake registrations showed or unloaded, in order.
QStringList& opened();
// Registers `name` as a window whose showing is recorded in opened().
void registerFake(const QString& name);

}  // namespace shell_test
