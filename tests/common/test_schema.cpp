/*
 * Checks the SQLite databases of a store root. It checks that each schema declared in schema comes
 * out with its tables, columns, indexes and case-blind text columns, and that db opens the main,
 * inventory and sibling files at paths mapped from drive-letter paths. It checks how a file that
 * is no database, a damaged one, a folder in the way or a lock held by another process is reported
 * without touching the file. It also checks that the start-up upgrade inserisco_nuovi_campi adds
 * only what is missing, all or nothing.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlRecord>
#include <functional>

#include "common/context.h"
#include "common/db.h"
#include "common/schema.h"
#include "common/schema_upgrade.h"
#include "platform/database.h"
#include "support/fixture.h"

using testing_go::RootTest;

namespace {

QStringList columnsOf(const platform::Database& d, const QString& table) {
    QStringList out;
    for (const auto& r : d.all("SELECT name FROM pragma_table_info(?)", {table}))
        out << r.value(0).toString();
    return out;
}

// SQLite keeps names in the case they were declared with, which may differ from the declarations,
// so both sides are lowered before comparing.
QStringList lower(QStringList l) {
    for (QString& s : l) s = s.toLower();
    return l;
}

// Every table, column and index of `tables` is in the database, as declared; every text column
// compares without regard to case.
void expectSchema(const platform::Database& d, const QVector<schema::Table>& tables) {
    for (const schema::Table& t : tables) {
        SCOPED_TRACE(t.name.toStdString());
        ASSERT_TRUE(d.tableExists(t.name));
        QStringList want;
        for (const auto& f : t.fields) want << f.name;
        EXPECT_EQ(lower(columnsOf(d, t.name)), lower(want));

        for (const schema::Index& i : t.indexes) {
            // Index names are the table name and the declared index name joined by an underscore.
            // A primary index must show as unique as well.
            const QString name = t.name + "_" + i.name;
            const auto row =
                d.first("SELECT [unique] FROM pragma_index_list(?) WHERE name = ?", {t.name, name});
            ASSERT_TRUE(row.has_value()) << name.toStdString();
            EXPECT_EQ(row->value(0).toInt() == 1, i.unique || i.primary) << name.toStdString();
            QStringList keys;
            for (const auto& r :
                 d.all("SELECT name FROM pragma_index_info(?) ORDER BY seqno", {name}))
                keys << r.value(0).toString();
            QStringList named;  // an expression key has no column name
            for (const QString& f : i.fields) named << (f.contains('(') ? QString() : f);
            EXPECT_EQ(lower(keys), lower(named)) << name.toStdString();
        }
        // Counting the table's index entries in sqlite_master catches any index that the
        // declaration does not list.
        const int indexes =
            d.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = ?",
                     {t.name})
                .toInt();
        EXPECT_EQ(indexes, t.indexes.size());

        // one row with "ABC" in every text field is found by "abc" in each of them
        QStringList cols, marks;
        QVariantList values;
        for (const auto& f : t.fields) {
            cols << "[" + f.name + "]";
            marks << "?";
            // Non-text columns get 1 so that they accept the probe row. Each text column must then
            // match 'abc' against "ABC" with a plain =, which holds only under a NOCASE column.
            values << (f.type == schema::Type::Text || f.type == schema::Type::Memo
                           ? QVariant("ABC")
                           : QVariant(1));
        }
        QString err;
        ASSERT_TRUE(d.exec("INSERT INTO [" + t.name + "] (" + cols.join(',') + ") VALUES (" +
                               marks.join(',') + ")",
                           values, &err))
            << err.toStdString();
        for (const auto& f : t.fields) {
            if (f.type != schema::Type::Text && f.type != schema::Type::Memo) continue;
            EXPECT_EQ(
                d.scalar("SELECT count(*) FROM [" + t.name + "] WHERE [" + f.name + "] = 'abc'")
                    .toInt(),
                1)
                << f.name.toStdString();
        }
        // the probe alone: the rows a new database comes with stay
        ASSERT_TRUE(d.exec("DELETE FROM [" + t.name + "] WHERE rowid = (SELECT max(rowid) FROM [" +
                           t.name + "])"));
    }
}

// A database file made by a test, with the given tables (full schema of each, or the given DDL).
platform::Database makeDb(const QString& file, const QStringList& ddl) {
    // Each statement runs on its own, so a failing one is reported with its text and error.
    auto d = platform::Database::open(file, platform::Database::Mode::CreateIfMissing);
    EXPECT_TRUE(d.has_value());
    for (const QString& sql : ddl) {
        QString err;
        EXPECT_TRUE(d->exec(sql, {}, &err)) << sql.toStdString() << " " << err.toStdString();
    }
    return *d;
}

// The full main schema as DDL with some tables left out, so that a test can add its own older or
// oddly named version of them.
QStringList mainSchemaExcept(const QStringList& skip) {
    QStringList ddl;
    for (const auto& t : schema::mainTables())
        if (!skip.contains(t.name)) ddl << schema::createStatements(t);
    return ddl;
}

// The tables, leaving out the trigram indexes of the searched columns (FTS5 tables and their own).
qsizetype tablesBesideSearchIndexes(const platform::Database& d) {
    QStringList tables = d.tables();
    tables.removeIf([](const QString& t) { return t.endsWith("_fts") || t.contains("_fts_"); });
    return tables.size();
}

// The text of every sqlite_master entry in a fixed order, so two dumps are equal only when no
// table, index, trigger or view changed.
QString schemaDump(const platform::Database& d) {
    QStringList out;
    for (const auto& r : d.all("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"))
        out << r.value(0).toString() + " " + r.value(1).toString() + " " + r.value(2).toString();
    return out.join('\n');
}

}  // namespace

class Databases : public RootTest {};

TEST_F(Databases, FreshRootGetsEveryTableAndIndexOnce) {
    QString err;
    // With no file yet, db::main creates it under the root's omba folder, with the whole main
    // schema and its search indexes.
    auto d = db::main(&err);
    ASSERT_TRUE(d.has_value()) << err.toStdString();
    EXPECT_EQ(d->file(), root() + "/omba/dati.db");
    expectSchema(*d, schema::mainTables());
    EXPECT_EQ(tablesBesideSearchIndexes(*d), schema::mainTables().size());
    EXPECT_TRUE(schema::hasSearchIndexes(*d));

    // an upgraded schema: the start-up upgrade finds everything
    QStringList ran{"x"};
    // ran starts non-empty, so the empty list afterwards shows that the upgrade cleared it and ran
    // no statement.
    ASSERT_TRUE(inserisco_nuovi_campi(*d, &err, &ran)) << err.toStdString();
    EXPECT_TRUE(ran.isEmpty()) << ran.join('\n').toStdString();

    // opening it again, also after closing, changes nothing
    const QString before = schemaDump(*d);
    // closeAll releases the connections so the file can be read as bytes. The reopen must leave
    // both the schema and every byte as they were.
    platform::Database::closeAll();
    const QByteArray bytes = readFile(d->file());
    auto again = db::main(&err);
    ASSERT_TRUE(again.has_value()) << err.toStdString();
    EXPECT_EQ(schemaDump(*again), before);
    platform::Database::closeAll();
    EXPECT_EQ(readFile(d->file()), bytes);

    auto inv = db::inventory(&err);
    ASSERT_TRUE(inv.has_value()) << err.toStdString();
    EXPECT_EQ(inv->file(), root() + "/omba/datinv.db");
    expectSchema(*inv, schema::inventoryTables());
}

// The price lists a store chooses from and the units the order lines use come with a new
// database; an emptied table gets them again at the next open, one holding any row is kept.
TEST_F(Databases, ANewDatabaseHoldsThePriceListsAndUnitsAnEmptiedTableGetsThem) {
    struct Case {
        const char* name;
        const char* change;  // made to the closed database
        QStringList after;   // what the next open finds
    };
    struct Seeded {
        const char* table;
        const char* query;
        QStringList rows;  // of a new database
        QVector<Case> cases;
        int afterUpgrade;  // rows of the table once the start-up upgrade made it anew
    };
    // Each case changes the table, closes every connection and reopens. An empty table gets the
    // default rows again, while any row of the store's own keeps the table as it is. Then the
    // table is dropped and the upgrade makes it anew. listini returns with only its old field, so
    // it stays empty, while unita gets all five units.
    const QStringList lists{"01|Listino normale|", "33|Listino agente|"};
    const QStringList units{"CT|Cartoni", "PZ|Pezzi", "BS|Blister", "FR|Forma", "PD|Pedana"};
    const Seeded tables[] = {
        {"listini",
         "SELECT codlis || '|' || ifnull(dsclistino, '') || '|' || ifnull(note, '') FROM listini "
         "ORDER BY rowid",
         lists,
         {{"emptied", "DELETE FROM listini", lists},
          {"the store's own lists",
           "DELETE FROM listini; INSERT INTO listini (codlis, dsclistino, note) VALUES ('01', "
           "'LISTINO MARZO', '01/03/2024')",
           {"01|LISTINO MARZO|01/03/2024"}},
          {"a list of another code",
           "DELETE FROM listini; INSERT INTO listini (codlis) VALUES ('05')",
           {"05||"}}},
         // made with its one field `datafine`, it cannot take them; the open still serves
         0},
        {"unita",
         "SELECT codice || '|' || ifnull(descrizione, '') FROM unita ORDER BY rowid",
         units,
         {{"emptied", "DELETE FROM unita", units},
          {"the store's own unit",
           "DELETE FROM unita; INSERT INTO unita (codice, descrizione) VALUES ('CT', 'CARTONE')",
           {"CT|CARTONE"}},
          {"a unit without description",
           "DELETE FROM unita; INSERT INTO unita (codice) VALUES ('KG')",
           {"KG|"}}},
         // made with both its fields, it takes them at the next open
         5},
    };
    QString err;
    auto d = db::main();
    ASSERT_TRUE(d);
    for (const Seeded& t : tables) {
        SCOPED_TRACE(t.table);
        // ifnull turns a missing description or note into an empty part, as in "05||".
        auto rows = [&](const platform::Database& from) {
            QStringList out;
            for (const QSqlRecord& r : from.all(t.query)) out << r.value(0).toString();
            return out;
        };
        // as the new database made it: the cases of the tables before touched no other table
        EXPECT_EQ(rows(*d), t.rows);
        for (const Case& c : t.cases) {
            SCOPED_TRACE(c.name);
            // Each statement of a change runs through its own exec call.
            for (const QString& sql : QString(c.change).split("; ")) ASSERT_TRUE(d->exec(sql));
            platform::Database::closeAll();
            d = db::main();
            ASSERT_TRUE(d);
            EXPECT_EQ(rows(*d), c.after);
        }

        ASSERT_TRUE(d->exec(QString("DROP TABLE %1").arg(t.table)));
        ASSERT_TRUE(inserisco_nuovi_campi(*d, &err)) << err.toStdString();
        platform::Database::closeAll();
        d = db::main(&err);
        ASSERT_TRUE(d) << err.toStdString();
        EXPECT_EQ(d->scalar(QString("SELECT count(*) FROM %1").arg(t.table)).toInt(),
                  t.afterUpgrade);
    }
}

TEST_F(Databases, TheOtherSchemasAreWellFormed) {
    // Only the first table of each list is created, yet expectSchema checks the whole list, so the
    // test passes only while each list holds one table.
    auto sib = makeDb(root() + "/plano/dati.db",
                      schema::createStatements(schema::siblingTables().first()));
    expectSchema(sib, schema::siblingTables());
    auto art = makeDb(root() + "/art/articoli.db",
                      schema::createStatements(schema::articlesTables().first()));
    expectSchema(art, schema::articlesTables());
}

TEST_F(Databases, NativeFileMapsDriveFoldersAndExtension) {
    QDir().mkpath(root() + "/OMBA");
    writeFile(root() + "/OMBA/DatInv.db", {});
    // nativeFile drops the drive letter and puts the path under root(). A folder or file already
    // on disk is found without regard to case and keeps its name on disk. .mdb becomes .db in any
    // case, and other extensions stay.
    EXPECT_EQ(db::nativeFile("c:\\omba\\dati.mdb"), root() + "/OMBA/dati.db");
    EXPECT_EQ(db::nativeFile("C:\\omba\\datinv.MDB"), root() + "/OMBA/DatInv.db");
    EXPECT_EQ(db::nativeFile("d:\\plano\\dati.mdb"), root() + "/plano/dati.db");
    EXPECT_EQ(db::nativeFile("\\omba\\other.txt"), root() + "/OMBA/other.txt");
}

TEST_F(Databases, MainFollowsPathDb) {
    // path_db in the context decides where the main database goes, and the default omba file is
    // never made.
    ctx().path_db = "c:\\altro\\dati.mdb";
    QString err;
    auto d = db::main(&err);
    ASSERT_TRUE(d.has_value()) << err.toStdString();
    EXPECT_EQ(d->file(), root() + "/altro/dati.db");
    EXPECT_FALSE(QFileInfo::exists(root() + "/omba/dati.db"));
}

TEST_F(Databases, AFileThatIsNoDatabaseIsReportedAndKept) {
    struct Case {
        const char* name;
        std::function<std::optional<platform::Database>(QString*)> open;
        QString file;
    };
    const QVector<Case> cases{
        {"main", [](QString* e) { return db::main(e); }, "/omba/dati.db"},
        {"inventory", [](QString* e) { return db::inventory(e); }, "/omba/datinv.db"},
    };
    // The junk is repeated so that the file is well past any header size, unlike the empty file,
    // which does get the schema.
    const QByteArray junk =
        QByteArray("Standard Jet DB: this file is not an SQLite database\r\n").repeated(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = root() + c.file;

        // not a database: the error names the file and the reason, the file stays as it was
        writeFile(file, junk);
        QString err;
        EXPECT_FALSE(c.open(&err).has_value());
        EXPECT_TRUE(err.contains(file)) << err.toStdString();
        EXPECT_TRUE(err.contains("non è un database")) << err.toStdString();
        EXPECT_EQ(readFile(file), junk);
        ASSERT_TRUE(QFile::remove(file));

        // a database whose schema cannot be read is no empty one: nothing is made in it
        ASSERT_TRUE(c.open(&err).has_value()) << err.toStdString();
        platform::Database::closeAll();
        QByteArray damaged = readFile(file);
        damaged.replace(100, 400, QByteArray(400, '\xA5'));
        writeFile(file, damaged);
        QFile::remove(file + "-wal");
        QFile::remove(file + "-shm");
        err.clear();
        EXPECT_FALSE(c.open(&err).has_value());
        EXPECT_TRUE(err.contains(file)) << err.toStdString();
        EXPECT_TRUE(err.contains("danneggiato")) << err.toStdString();
        EXPECT_EQ(readFile(file), damaged);
        platform::Database::closeAll();
        for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(file + suffix);

        // a folder where the file should be
        ASSERT_TRUE(QDir().mkpath(file));
        err.clear();
        EXPECT_FALSE(c.open(&err).has_value());
        EXPECT_TRUE(err.contains(file)) << err.toStdString();
        EXPECT_TRUE(err.contains("cartella")) << err.toStdString();
        EXPECT_TRUE(QFileInfo(file).isDir());
        EXPECT_TRUE(QDir(file).isEmpty());
        ASSERT_TRUE(QDir(file).removeRecursively());
    }
}

TEST_F(Databases, AnEmptyFileGetsTheSchema) {
    // left by an interrupted creation: holds nothing that could be lost
    writeFile(root() + "/omba/dati.db", {});
    QString err;
    auto d = db::main(&err);
    ASSERT_TRUE(d.has_value()) << err.toStdString();
    EXPECT_EQ(tablesBesideSearchIndexes(*d), schema::mainTables().size());
    EXPECT_TRUE(schema::hasSearchIndexes(*d));
}

TEST_F(Databases, SiblingIsReadOnlyAndNeverCreated) {
    QString err;
    // The sibling is only ever opened, never created. With the default path it is missing, and
    // neither the file nor its plano folder appears.
    EXPECT_FALSE(db::sibling(&err).has_value());
    EXPECT_TRUE(err.contains(root() + "/plano/dati.db")) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(root() + "/plano/dati.db"));
    EXPECT_FALSE(QFileInfo::exists(root() + "/plano"));

    {
        auto made = makeDb(root() + "/plano/dati.db",
                           schema::createStatements(schema::siblingTables().first()));
        ASSERT_TRUE(made.exec(
            "INSERT INTO offtabrete (descrizione, host, user, pass) VALUES ('a', 'h', 'u', 'p')"));
        platform::Database::closeAll();
    }
    // The path in capitals still reaches the lowercase plano folder and file made above, since the
    // lookup ignores case.
    ctx().path_db2 = "c:\\PLANO\\DATI.MDB";
    auto d = db::sibling(&err);
    ASSERT_TRUE(d.has_value()) << err.toStdString();
    EXPECT_TRUE(d->readOnly());
    EXPECT_EQ(d->scalar("SELECT host FROM offtabrete").toString(), "h");
    EXPECT_FALSE(d->exec("DELETE FROM offtabrete"));
    EXPECT_EQ(d->scalar("SELECT count(*) FROM offtabrete").toInt(), 1);
}

class SchemaUpgrade : public RootTest {
protected:
    QString file() const { return root() + "/omba/dati.db"; }
};

TEST_F(SchemaUpgrade, CreatesUnitaWithItsIndexThenFindsEverything) {
    auto d = makeDb(file(), mainSchemaExcept({"unita"}));
    QString err;
    QStringList ran;
    ASSERT_TRUE(inserisco_nuovi_campi(d, &err, &ran)) << err.toStdString();
    // Each statement is listed in order. The table is made with its first field, then its index,
    // then the remaining field is added, the same route as for a field missing from an existing
    // table.
    EXPECT_EQ(ran, QStringList({"CREATE TABLE [unita] ([codice] TEXT COLLATE NOCASE)",
                                "CREATE INDEX [unita_codice] ON [unita] ([codice])",
                                "ALTER TABLE [unita] ADD [descrizione] TEXT COLLATE NOCASE"}));
    expectSchema(d, {*schema::mainTable("unita")});

    // A second run finds nothing to do, so the upgrade can run at every start.
    ASSERT_TRUE(inserisco_nuovi_campi(d, &err, &ran)) << err.toStdString();
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(SchemaUpgrade, AddsMissingArticleFieldsKeepingRows) {
    QStringList ddl = mainSchemaExcept({"articolo"});
    // An older articolo with six fields and two rows. The two missing fields must be added at the
    // end without touching the data.
    ddl << "CREATE TABLE articolo (codart INTEGER, desart TEXT COLLATE NOCASE, przart REAL, data1 "
           "TEXT, data2 TEXT, "
           "tipoff TEXT)"
        << "INSERT INTO articolo VALUES (1, 'ACQUA', 0.25, NULL, NULL, 'V')"
        << "INSERT INTO articolo VALUES (2, 'PANE', 1.5, '2026-01-01', NULL, NULL)";
    auto d = makeDb(file(), ddl);
    QString err;
    QStringList ran;
    ASSERT_TRUE(inserisco_nuovi_campi(d, &err, &ran)) << err.toStdString();
    EXPECT_EQ(ran, QStringList({"ALTER TABLE [articolo] ADD [przoff] REAL",
                                "ALTER TABLE [articolo] ADD [umalt] TEXT COLLATE NOCASE"}));
    EXPECT_EQ(columnsOf(d, "articolo"), QStringList({"codart", "desart", "przart", "data1", "data2",
                                                     "tipoff", "przoff", "umalt"}));
    const auto rows = d.all("SELECT * FROM articolo ORDER BY codart");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("desart").toString(), "ACQUA");
    EXPECT_EQ(rows[0].value("tipoff").toString(), "V");
    EXPECT_DOUBLE_EQ(rows[1].value("przart").toDouble(), 1.5);
    EXPECT_EQ(rows[1].value("data1").toString(), "2026-01-01");
    EXPECT_TRUE(rows[1].value("przoff").isNull());
    // the new fields work as their kinds say
    ASSERT_TRUE(d.exec("UPDATE articolo SET przoff = 0.75, umalt = 'PZ' WHERE codart = 1"));
    // The added umalt matches 'pz' against 'PZ', so it carries the NOCASE collation, and przoff
    // holds a real.
    EXPECT_EQ(d.scalar("SELECT codart FROM articolo WHERE umalt = 'pz'").toInt(), 1);
    EXPECT_DOUBLE_EQ(d.scalar("SELECT przoff FROM articolo WHERE codart = 1").toDouble(), 0.75);
}

TEST_F(SchemaUpgrade, NamesMatchWithoutCaseOrSurroundingBlanks) {
    // every table and field of the list is present, under names in other case or with blanks
    QStringList ddl = mainSchemaExcept({"clienti", "unita", "movimenti", "listini", "articolo"});
    // The names carry blanks inside the brackets and other case, so matching by exact name would
    // add duplicate tables or fields.
    ddl << "CREATE TABLE [Clienti] (codcliente INTEGER, [ TELEFONO1 ] TEXT, [Telefono2] TEXT)"
        << "CREATE TABLE [ UNITA ] ([CODICE] TEXT, [Descrizione ] TEXT)"
        << "CREATE TABLE [MOVIMENTI] (bannoc INTEGER, [ note] TEXT)"
        << "CREATE TABLE [listini ] (codlis TEXT, [DataFine] TEXT)"
        << "CREATE TABLE [Articolo] (codart INTEGER, [PRZOFF] REAL, [Data1] TEXT, [DATA2] TEXT, "
           "[TipOff] TEXT)";
    auto d = makeDb(file(), ddl);
    const int tables = d.tables().size();
    QString err;
    QStringList ran;
    ASSERT_TRUE(inserisco_nuovi_campi(d, &err, &ran)) << err.toStdString();
    // only `umalt` is missing; it goes to the table as the database names it
    EXPECT_EQ(ran, QStringList({"ALTER TABLE [Articolo] ADD [umalt] TEXT COLLATE NOCASE"}));
    // No table is added, since [ UNITA ] and [listini ] count as the declared ones.
    EXPECT_EQ(d.tables().size(), tables);

    ASSERT_TRUE(inserisco_nuovi_campi(d, &err, &ran)) << err.toStdString();
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(SchemaUpgrade, AFailedStatementChangesNothing) {
    // `unita` is created first, then `articolo` cannot be: a view holds its name
    QStringList ddl = mainSchemaExcept({"unita", "articolo"});
    ddl << "CREATE VIEW articolo AS SELECT 1 AS codart";
    auto d = makeDb(file(), ddl);
    const QString before = schemaDump(d);
    QString err;
    QStringList ran{"untouched"};
    // The upgrade fails as a whole. The error names the file, ran keeps what it held, unita made
    // before the failure is undone, and the schema dump is unchanged.
    EXPECT_FALSE(inserisco_nuovi_campi(d, &err, &ran));
    EXPECT_TRUE(err.contains(file())) << err.toStdString();
    EXPECT_EQ(ran, QStringList{"untouched"});
    EXPECT_FALSE(d.tableExists("unita"));
    EXPECT_EQ(schemaDump(d), before);
}

TEST_F(SchemaUpgrade, AReadOnlyDatabaseIsReportedNotChanged) {
    makeDb(file(), mainSchemaExcept({"unita"}));
    platform::Database::closeAll();
    // Opened read-only after every connection is closed, the upgrade must fail naming the file
    // instead of writing.
    auto ro = platform::Database::open(file(), platform::Database::Mode::ReadOnly);
    ASSERT_TRUE(ro.has_value());
    QString err;
    EXPECT_FALSE(inserisco_nuovi_campi(*ro, &err));
    EXPECT_TRUE(err.contains(file())) << err.toStdString();
    EXPECT_FALSE(ro->tableExists("unita"));
}

class Transactions : public RootTest {};

TEST_F(Transactions, AFailureHalfWayLeavesTablesAsTheyWere) {
    QString err;
    auto d = db::main(&err);
    ASSERT_TRUE(d.has_value()) << err.toStdString();
    ASSERT_TRUE(d->exec("INSERT INTO testa (anno, numero, fl3ts) VALUES (2026, 1, 'I')"));

    // rows: the second header collides with the key of the first one
    {
        platform::Transaction tr(*d);
        ASSERT_TRUE(tr.started());
        EXPECT_TRUE(d->exec("INSERT INTO testa (anno, numero, fl3ts) VALUES (2026, 2, 'I')"));
        EXPECT_TRUE(d->exec("UPDATE testa SET fl3ts = 'T' WHERE numero = 1"));
        EXPECT_FALSE(d->exec("INSERT INTO testa (anno, numero) VALUES (2026, 1)"));
    }
    // The transaction left its scope without a commit, and the check expects its insert and its
    // update to be undone.
    const auto rows = d->all("SELECT numero, fl3ts FROM testa");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("fl3ts").toString(), "I");

    // schema: the second table of a creation fails, the first one is not left behind
    schema::Table good{"nuova", {{"a", schema::Type::Long, 0}}, {}};
    // The index names the field manca, which the table lacks, so rotta fails after nuova was
    // already made in the same call.
    schema::Table bad{
        "rotta", {{"a", schema::Type::Long, 0}}, {{"idx", {"manca"}, false, false, {}}}};
    EXPECT_FALSE(schema::create(*d, {good, bad}, &err));
    EXPECT_TRUE(err.contains(d->file())) << err.toStdString();
    EXPECT_FALSE(d->tableExists("nuova"));
    EXPECT_FALSE(d->tableExists("rotta"));
}

// Another program holding the store's write lock for longer than the wait: the start's upgrade of
// the schema and the making of a table fail saying why, in Italian; once it has finished, they go
// through.
TEST_F(Transactions, AWriteAnotherProgramKeepsLockedPastTheWaitSaysWhy) {
    QString err;
    auto d = db::main(&err);
    ASSERT_TRUE(d.has_value()) << err.toStdString();
    const schema::Table made{"nuova", {{"a", schema::Type::Long, 0}}, {}};
    const struct {
        const char* name;
        std::function<bool(QString*)> write;
    } writes[] = {
        {"the start's upgrade of the schema",
         [&](QString* e) { return inserisco_nuovi_campi(*d, e); }},
        {"a table made", [&](QString* e) { return schema::create(*d, {made}, e); }},
    };
    // The sqlite3 shell takes the write lock with BEGIN IMMEDIATE. Its echoed 'tenuto' shows the
    // lock is held before the writes are tried.
    QProcess holder;
    holder.start("sqlite3", {d->file()});
    ASSERT_TRUE(holder.waitForStarted());
    holder.write("BEGIN IMMEDIATE;\nSELECT 'tenuto';\n");
    ASSERT_TRUE(holder.waitForReadyRead(30000));
    ASSERT_EQ(holder.readAllStandardOutput().trimmed(), "tenuto");
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        QString e;
        EXPECT_FALSE(w.write(&e));
        // Both paths give this exact text, the file followed by the reason and the 5-second wait,
        // so changing the wait or the wording means changing it here.
        EXPECT_EQ(e, d->file() +
                         ": impossibile aprire una transazione: il database è bloccato da un altro "
                         "programma (o da un'altra copia di questo) che vi sta scrivendo, e in 5 "
                         "secondi di attesa non si è liberato: riprovare quando l'altro ha finito");
    }
    // COMMIT releases the lock and .quit ends the shell, and closing the write channel gives it
    // end of input. After that, both writes must succeed.
    holder.write("COMMIT;\n.quit\n");
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(30000));
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        QString e;
        EXPECT_TRUE(w.write(&e)) << e.toStdString();
    }
    EXPECT_TRUE(d->tableExists("nuova"));
}
