/*
 * Helpers shared by the shell tests. SetUp clears the list of opened windows, and setPaths fixes
 * the context's drive and both database paths. insert, addStore and storeRow write and read rows
 * in the main database through db::main. addSibling creates the database at the second path with
 * its tables and offtabrete rows, then closes it. registerFake puts a window into the forms
 * registry that only records its loading and unloading in opened() and returns the Main instance.
 */
#include "shell/shell_fixture.h"

#include <QImage>
#include <QWidget>

#include "common/schema.h"
#include "platform/paths.h"
#include "shell/ui/main.h"

namespace shell_test {

void ShellTest::SetUp() {
    RootTest::SetUp();
    // opened() is a function-local static shared by every test, so it must be emptied at each
    // SetUp.
    opened().clear();
}

void ShellTest::setPaths() {
    ctx().drive = "c:";
    ctx().path_db = "c:\\omba\\dati.mdb";
    ctx().path_db2 = "c:\\plano\\dati.mdb";
}

platform::Database ShellTest::mainDb() {
    QString error;
    auto db = db::main(&error);
    EXPECT_TRUE(db.has_value()) << error.toStdString();
    return *db;
}

void ShellTest::insert(const QString& table, const QVariantMap& fields) {
    QStringList cols, marks;
    QVariantList values;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Column names are bracketed so names with spaces or reserved words still work; the values
        // go through ? placeholders in the same order as the columns.
        cols << "[" + it.key() + "]";
        marks << "?";
        values << it.value();
    }
    QString error;
    ASSERT_TRUE(mainDb().exec(
        "INSERT INTO " + table + " (" + cols.join(',') + ") VALUES (" + marks.join(',') + ")",
        values, &error))
        << error.toStdString();
}

void ShellTest::addStore(QVariantMap fields) {
    // codcliente is always forced to 1, overriding any value passed in, which is the row storeRow
    // reads back.
    fields.insert("codcliente", 1);
    insert("clienti", fields);
}

void ShellTest::addSibling(const QList<QStringList>& rows) {
    // The file name comes from db::nativeFile applied to the same path that setPaths gives
    // path_db2.
    const QString file = db::nativeFile("c:\\plano\\dati.mdb");
    QString error;
    auto db = platform::Database::open(file, platform::Database::Mode::CreateIfMissing, &error);
    ASSERT_TRUE(db) << error.toStdString();
    ASSERT_TRUE(schema::create(*db, schema::siblingTables(), &error)) << error.toStdString();
    for (const QStringList& r : rows)
        ASSERT_TRUE(
            db->exec("INSERT INTO offtabrete (descrizione, host, user, pass) VALUES (?, ?, ?, ?)",
                     {r[0], r[1], r[2], r[3]}, &error))
            << error.toStdString();
    platform::Database::close(file);
}

QSqlRecord ShellTest::storeRow() {
    // An empty QSqlRecord comes back when no clienti row with codcliente 1 exists.
    return mainDb().first("SELECT * FROM clienti WHERE codcliente = 1").value_or(QSqlRecord());
}

bool looksYellow(QWidget* w) {
    // a pixel of the grabbed image away from the frame and from text at the left
    const QImage img = w->grab().toImage();
    // The pixel is sampled 8 pixels in from the right edge at half height; it counts as yellow
    // when red and green are above 200 and blue is below 100.
    const QColor c = img.pixelColor(img.width() - 8, img.height() / 2);
    return c.red() > 200 && c.green() > 200 && c.blue() < 100;
}

QStringList& opened() {
    static QStringList names;
    return names;
}

void registerFake(const QString& name) {
    forms::registerWindow(name, forms::Entry{[name] {
                                                 opened() << name;
                                                 // The fake load records the name and hands back
                                                 // Main's instance, so no new window appears; the
                                                 // unload records "unload " followed by the name, and
                                                 // the other two entries return null.
                                                 return static_cast<Form*>(forms::instance<Main>());
                                             },
                                             [name] { opened() << "unload " + name; },
                                             [] { return static_cast<Form*>(nullptr); },
                                             [] { return static_cast<Form*>(nullptr); }});
}

}  // namespace shell_test
