#include "common/schema.h"

#include <QObject>
#include <algorithm>
#include <functional>

namespace schema {

const Field* Table::field(const QString& n) const {
    for (const Field& f : fields)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

const Index* Table::index(const QString& n) const {
    for (const Index& i : indexes)
        if (i.name.compare(n, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

const Index* Table::primaryKey() const {
    for (const Index& i : indexes)
        if (i.primary) return &i;
    return nullptr;
}

const Table* table(const QVector<Table>& tables, const QString& name) {
    for (const Table& t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

const Table* mainTable(const QString& name) { return table(mainTables(), name); }

int textWidth(const QString& tableName, const QString& fieldName) {
    const Table* t = mainTable(tableName);
    const Field* f = t ? t->field(fieldName) : nullptr;
    return f && f->type == Type::Text ? f->width : 0;
}

QString sqlType(Type type) {
    switch (type) {
        case Type::Text:
        case Type::Memo:
            return QStringLiteral("TEXT COLLATE NOCASE");
        case Type::Date:
            return QStringLiteral("TEXT");
        case Type::Single:
        case Type::Double:
        case Type::Currency:
            return QStringLiteral("REAL");
        case Type::Integer:
        case Type::Long:
        case Type::YesNo:
            break;
    }
    return QStringLiteral("INTEGER");
}

QString columnSql(const Field& f) { return "[" + f.name + "] " + sqlType(f.type); }

QString indexSqlName(const QString& tableName, const QString& index) {
    return tableName + "_" + index;
}

QString articleGroupKey(const QString& prefix) {
    return "rtrim(" + prefix + "desgru) COLLATE NOCASE";
}

QString articleSubgroupKey(const QString& prefix) {
    return "rtrim(" + prefix + "dessot) COLLATE NOCASE";
}

QString createIndexSql(const QString& table, const Index& i) {
    QStringList keys;
    for (const QString& k : i.fields) keys << (k.contains('(') ? k : "[" + k + "]");
    return QString("CREATE %1INDEX [%2] ON [%3] (%4)%5")
        .arg(i.unique || i.primary ? "UNIQUE " : "", indexSqlName(table, i.name), table,
             keys.join(", "), i.where.isEmpty() ? QString() : " WHERE " + i.where);
}

QStringList createStatements(const Table& t) {
    QStringList cols;
    for (const Field& f : t.fields) cols << columnSql(f);
    QStringList out{"CREATE TABLE [" + t.name + "] (" + cols.join(", ") + ")"};
    for (const Index& i : t.indexes) out << createIndexSql(t.name, i);
    return out;
}

QString searchIndexName(const QString& table, const QString& column) {
    return table + "_" + column + "_fts";
}

QStringList createSearchIndexSql(const QString& table, const QString& column) {
    const QString index = searchIndexName(table, column);
    // detail=none keeps no positions: a query asks for rows holding every piece, and contiene()
    // decides whether they stand together. The index holds the table's implicit rowid, which
    // VACUUM may renumber in a table without an INTEGER PRIMARY KEY: nothing compacts the file
    // today (a backup copies its pages as they are), and any compaction added must call
    // rebuildSearchIndexes() after it.
    return QStringList{QString("CREATE VIRTUAL TABLE [%1] USING fts5([%2], content='%3', "
                               "tokenize='trigram', detail='none', columnsize=0)")
                           .arg(index, column, table),
                       rebuildSearchIndexSql(table, column)} +
           searchTriggersSql(table, column);
}

QStringList searchTriggersSql(const QString& table, const QString& column) {
    const QString index = searchIndexName(table, column);
    const QString add =
        QString("INSERT INTO [%1](rowid, [%2]) VALUES (new.rowid, new.[%2]);").arg(index, column);
    const QString remove = QString(
                               "INSERT INTO [%1]([%1], rowid, [%2]) VALUES "
                               "('delete', old.rowid, old.[%2]);")
                               .arg(index, column);
    return {
        QString("CREATE TRIGGER [%1_ins] AFTER INSERT ON [%2] BEGIN %3 END").arg(index, table, add),
        QString("CREATE TRIGGER [%1_del] AFTER DELETE ON [%2] BEGIN %3 END")
            .arg(index, table, remove),
        // a rewrite that leaves the text as it was (a price change) does not touch the index
        QString("CREATE TRIGGER [%1_upd] AFTER UPDATE ON [%2] WHEN old.rowid <> new.rowid OR "
                "old.[%3] IS NOT new.[%3] COLLATE BINARY BEGIN %4 %5 END")
            .arg(index, table, column, remove, add)};
}

QStringList dropSearchTriggersSql(const QString& table, const QString& column) {
    const QString index = searchIndexName(table, column);
    QStringList out;
    for (const char* what : {"ins", "del", "upd"})
        out << QString("DROP TRIGGER IF EXISTS [%1_%2]").arg(index, what);
    return out;
}

QString rebuildSearchIndexSql(const QString& table, const QString& column) {
    return QString("INSERT INTO [%1]([%1]) VALUES ('rebuild')").arg(searchIndexName(table, column));
}

bool isSearched(const QString& table, const QString& column) {
    const Table* t = mainTable(table);
    return t && t->searched.contains(column, Qt::CaseInsensitive);
}

namespace {
// The names the index of each column and its triggers have in sqlite_master.
QStringList searchIndexObjects(const QString& table, const QString& column) {
    const QString index = searchIndexName(table, column);
    return {index, index + "_ins", index + "_del", index + "_upd"};
}

bool holdsAll(const platform::Database& db, const QStringList& names) {
    QStringList marks;
    QVariantList params;
    for (const QString& n : names) {
        marks << "?";
        params << n;
    }
    return db.scalar(
                 "SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'trigger') AND "
                 "name IN (" +
                     marks.join(", ") + ")",
                 params)
               .toInt() == names.size();
}
}  // namespace

bool hasSearchIndex(const platform::Database& db, const QString& table, const QString& column) {
    return holdsAll(db, searchIndexObjects(table, column));
}

bool hasSearchIndexes(const platform::Database& db) {
    QStringList names;
    for (const Table& t : mainTables())
        for (const QString& column : t.searched) names << searchIndexObjects(t.name, column);
    return holdsAll(db, names);
}

bool execAll(const platform::Database& db, const QStringList& statements, QString* error) {
    for (const QString& sql : statements)
        if (!db.exec(sql, {}, error)) return false;
    return true;
}

namespace {
// Whether the write transaction started; else `error` says that it could not, and why.
bool started(const platform::Transaction& tr, QString* error) {
    if (!tr.started() && error)
        *error = tr.notStarted(QObject::tr("impossibile aprire una transazione"));
    return tr.started();
}

// Runs the statements that `made` gives inside a write transaction, so that what they are made
// from (the tables there are) is read under the lock: all of them or none.
bool execInTransaction(const platform::Database& db, const std::function<QStringList()>& made,
                       QString* error) {
    platform::Transaction tr(db);
    if (!started(tr, error)) return false;
    return execAll(db, made(), error) && tr.commit(error);
}

// Makes the trigram index of a column anew, filled from the rows stored: what an earlier version
// or an interrupted change left of it is dropped first.
bool addSearchIndex(const platform::Database& db, const QString& table, const QString& column,
                    QString* error) {
    return execInTransaction(
        db,
        [&] {
            return dropSearchTriggersSql(table, column) +
                   QStringList{
                       QString("DROP TABLE IF EXISTS [%1]").arg(searchIndexName(table, column))} +
                   createSearchIndexSql(table, column);
        },
        error);
}
}  // namespace

bool rebuildSearchIndexes(const platform::Database& db, QString* error) {
    return execInTransaction(
        db,
        [&] {
            QStringList out;
            for (const Table& t : mainTables())
                for (const QString& column : t.searched)
                    if (hasSearchIndex(db, t.name, column))
                        out << rebuildSearchIndexSql(t.name, column);
            return out;
        },
        error);
}

namespace {
// Inserts the table's own rows; inside the caller's transaction.
bool insertRows(const platform::Database& db, const Table& t, QString* error) {
    QStringList columns, marks;
    for (const QString& f : t.rowFields) {
        columns << "[" + f + "]";
        marks << "?";
    }
    const QString sql = QString("INSERT INTO [%1] (%2) VALUES (%3)")
                            .arg(t.name, columns.join(", "), marks.join(", "));
    for (const QVariantList& row : t.rows)
        if (!db.exec(sql, row, error)) return false;
    return true;
}

bool isEmpty(const platform::Database& db, const Table& t, bool* empty, QString* error) {
    QString err;
    const QVariant any = db.scalar(QString("SELECT 1 FROM [%1] LIMIT 1").arg(t.name), {}, &err);
    if (!err.isEmpty()) {
        if (error) *error = err;
        return false;
    }
    *empty = !any.isValid();
    return true;
}
}  // namespace

bool create(const platform::Database& db, const QVector<Table>& tables, QString* error) {
    platform::Transaction tr(db);
    if (!started(tr, error)) return false;
    for (const Table& t : tables) {
        if (db.tableExists(t.name)) continue;
        QStringList statements = createStatements(t);
        for (const QString& column : t.searched) statements << createSearchIndexSql(t.name, column);
        if (!execAll(db, statements, error) || !insertRows(db, t, error)) return false;
    }
    return tr.commit(error);
}

bool addMissingRows(const platform::Database& db, const QVector<Table>& tables, QString* error) {
    QVector<const Table*> wanting;
    for (const Table& t : tables) {
        if (t.rows.isEmpty() || !db.tableExists(t.name)) continue;
        // a table an upgrade made with one field of its own cannot take them
        const QStringList columns = db.columns(t.name);
        if (!std::all_of(t.rowFields.begin(), t.rowFields.end(), [&](const QString& f) {
                return columns.contains(f, Qt::CaseInsensitive);
            }))
            continue;
        bool empty = false;
        if (!isEmpty(db, t, &empty, error)) return false;
        if (empty) wanting << &t;
    }
    // most opens find every table filled and take no write lock
    if (wanting.isEmpty()) return true;
    platform::Transaction tr(db);
    if (!started(tr, error)) return false;
    for (const Table* t : wanting) {
        // asked again under the lock: another instance may have filled it meanwhile
        bool empty = false;
        if (!isEmpty(db, *t, &empty, error)) return false;
        if (empty && !insertRows(db, *t, error)) return false;
    }
    return tr.commit(error);
}

bool addMissingIndexes(const platform::Database& db, const QVector<Table>& tables, QString* error,
                       const IndexProgress& progress) {
    QVector<std::pair<QString, QString>> unindexed;
    for (const Table& t : tables) {
        if (!db.tableExists(t.name)) continue;
        for (const Index& i : t.indexes) {
            if (i.unique || i.primary) continue;
            const QString name = indexSqlName(t.name, i.name);
            if (db.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?",
                          {name})
                    .toInt() > 0)
                continue;
            if (!db.exec(createIndexSql(t.name, i), {}, error)) return false;
        }
        const QStringList columns = db.columns(t.name);
        for (const QString& column : t.searched)
            if (columns.contains(column, Qt::CaseInsensitive) &&
                !hasSearchIndex(db, t.name, column))
                unindexed.append({t.name, column});
    }
    const int total = int(unindexed.size());
    for (int done = 0; done < total; ++done) {
        if (progress) progress(done, total);
        if (!addSearchIndex(db, unindexed[done].first, unindexed[done].second, error)) {
            if (progress) progress(total, total);  // the making is over all the same
            return false;
        }
    }
    if (progress && total > 0) progress(total, total);
    return true;
}

namespace {
Field text(const char* n, int width = 0) { return {n, Type::Text, width}; }
Field memo(const char* n) { return {n, Type::Memo, 0}; }
Field integer(const char* n) { return {n, Type::Integer, 0}; }
Field lng(const char* n) { return {n, Type::Long, 0}; }
Field single(const char* n) { return {n, Type::Single, 0}; }
Field dbl(const char* n) { return {n, Type::Double, 0}; }
Field currency(const char* n) { return {n, Type::Currency, 0}; }
Field yesNo(const char* n) { return {n, Type::YesNo, 0}; }
Field date(const char* n) { return {n, Type::Date, 0}; }

Index primary(QStringList fields) { return {"primary", std::move(fields), true, true, {}}; }
Index plain(const char* name, QStringList fields) {
    return {name, std::move(fields), false, false, {}};
}
}  // namespace

const QVector<Table>& mainTables() {
    static const QVector<Table> tables{
        // The store (row codcliente = 1) and the customers. `codfat` is a text of digits, so that
        // a store code with leading zeros shows as stored; every reader converts it.
        {"clienti",
         {lng("codcliente"),     text("dsccliente", 45),  text("codfis", 35),
          text("piva", 35),      text("indirizzo"),       text("cap"),
          text("citta", 20),     text("provincia"),       text("nazione", 20),
          text("telefono1", 50), text("telefono2", 50),   text("fax"),
          text("postad"),        text("server"),          text("postam"),
          text("cc", 10),        integer("codpagamento"), text("passm"),
          text("riferi", 80),    text("listino", 2),      text("distri"),
          text("codfat"),        integer("cedi"),         integer("iper"),
          integer("super"),      integer("superette"),    integer("cash")},
         {primary({"codcliente"})}},
        // Payment codes.
        {"tabsca", {integer("tcod"), text("tdsc")}, {plain("tcod", {"tcod"})}},
        // Delivery sites of a customer.
        {"sedi",
         {lng("codcliente"), integer("codsede"), text("dscsede", 45), text("indirizzo", 45),
          text("cap", 5), text("citta", 20), text("provincia", 2), text("telefono1", 16),
          text("telefono2", 16), text("fax", 16), memo("note"), integer("codpagamento"),
          text("codfat", 8)},
         {primary({"codcliente", "codsede"})}},
        // Units of measure of the order lines. The five units the lines use come with a new
        // database, as no window adds a unit: the quick entry lists them and the order document
        // names them.
        {"unita",
         {text("codice", 2), text("descrizione", 20)},
         {plain("codice", {"codice"})},
         {},
         {"codice", "descrizione"},
         {{"CT", "Cartoni"},
          {"PZ", "Pezzi"},
          {"BS", "Blister"},
          {"FR", "Forma"},
          {"PD", "Pedana"}}},
        // Merchandise groups.
        {"gruppi", {text("codice", 20), text("descrizione")}, {}},
        // Copy of the article list with a quantity column.
        {"doppio",
         {lng("codart"), text("desart", 30), text("ea1art", 13), text("desgru", 20),
          text("dessot", 20), text("umart", 2), dbl("imbart"), currency("przart"), integer("ivart"),
          text("desfor", 35), text("stato"), text("tipges", 1), text("eanare", 13), lng("codare"),
          dbl("Colli")},
         {}},
        // Order headers and lines.
        {"testa",
         {lng("anno"), lng("numero"), date("dataor"), lng("cliente"), text("dsccliente", 35),
          integer("codsede"), text("dscsede", 35), text("codlis", 2), text("fl3ts", 1)},
         {primary({"anno", "numero"})}},
        {"movimenti",
         {lng("bannoc"),
          lng("bnumer"),
          integer("bns"),
          date("bdator"),
          lng("articoli"),
          text("eanrig", 13),
          text("descrizione", 35),
          text("unitam", 2),
          dbl("imballo"),
          dbl("prezzo"),
          dbl("iva"),
          dbl("quantita"),
          dbl("Colli"),
          dbl("totrig"),
          text("desgru"),
          text("note", 255),
          text("desfor"),
          lng("bflag1"),
          lng("bflag2"),
          lng("bflag3")},
         {primary({"bannoc", "bnumer", "bns"})}},
        // Article master, EAN codes, changes of the last load, price lists.
        {"articolo",
         {lng("codart"),      text("desart", 30), text("umart", 2),   dbl("imbart"),
          integer("ivart"),   currency("przart"), text("ea1art", 13), text("desgru", 20),
          text("dessot", 20), text("desfor", 35), text("tipges", 1),  text("stato"),
          text("tipart", 1),  yesNo("fl1art"),    yesNo("fl2art"),    text("fl3art", 2),
          single("przpub"),   single("przoff"),   text("tipoff", 1),  lng("numoff"),
          text("data1i"),     text("data2i"),     text("umalt", 2),   date("data1"),
          date("data2"),      dbl("Colli"),       lng("codrep"),      text("marchio"),
          dbl("ricart")},
         {primary({"codart"}), plain("desart", {"desart"}),
          // the group tree's distinct pairs and a group's list read this index alone
          plain("gruppi", {articleGroupKey(), articleSubgroupKey(), "tipges"}),
          // the supplier search's order: a common supplier's first rows are met along it
          plain("fornitori", {"desgru", "desfor", "desart"}),
          // the articles given a quantity, in the order they become order lines
          Index{"ordinati", {"desart"}, false, false, "Colli > 0"}},
         {"desart", "desfor"}},
        {"codean",
         {text("eanare", 13), lng("codare"), text("statoe")},
         {plain("keyean", {"eanare"}), plain("codare", {"codare"})},
         {"eanare"}},
        {"variazioni",
         {lng("codart"), text("stato"), dbl("colli"), text("desart", 30), text("umart", 2),
          dbl("imbart"), integer("ivart"), currency("przart"), currency("przvec"), dbl("perc"),
          text("ea1art", 13), text("fl3art", 2), text("desgru", 20), text("dessot", 20),
          text("desfor", 35), text("tipges", 1), text("tipart", 1)},
         {primary({"codart"})}},
        // The store's record names its list: the normal one or the agent's. Both come with a new
        // database, as no window adds a list; the loads only date them.
        {"listini",
         {text("codlis", 2), text("dsclistino"), text("note", 10), text("datafine", 10)},
         {plain("codlis", {"codlis"})},
         {},
         {"codlis", "dsclistino"},
         {{"01", "Listino normale"}, {"33", "Listino agente"}}},
        // Promotions: headers, lines, the supplier article list, promotional prices by EAN.
        // The key of locte and locmo is not enforced: an import may add a second header with
        // the key of a surviving one, and the line numbering restarts with every header it adds.
        {"locte",
         {lng("Anno"), lng("Numero"), date("Data1"), date("Data2"), text("dsccliente", 36),
          lng("codutente"), date("dataor"), lng("cliente"), text("tipo", 1)},
         {plain("key", {"Anno", "Numero"})}},
        {"locmo",
         {lng("bannoc"),
          lng("bnumer"),
          integer("bns"),
          date("bdator"),
          text("articoli"),
          text("eanrig", 13),
          text("descrizione", 35),
          text("unitam", 2),
          lng("imballo"),
          text("iva", 2),
          dbl("costof"),
          dbl("cosmp"),
          dbl("przpro"),
          dbl("przpub"),
          dbl("marg"),
          dbl("ric"),
          text("taglia", 25),
          text("codafo", 9),
          text("desfor", 45),
          text("desgru", 20),
          lng("codrep"),
          text("codfor"),
          dbl("sel"),
          text("tipmov", 2),
          lng("quantita"),
          lng("colli"),
          lng("sconto"),
          lng("scopro"),
          lng("commesso"),
          lng("codute"),
          dbl("prezzo"),
          lng("codpro"),
          lng("bflag1"),
          text("bflag2", 1),
          text("dsccolore"),
          dbl("cobart"),
          text("descas")},
         {plain("key", {"bannoc", "bnumer", "bns"})}},
        {"listi01",
         {lng("codart"), text("codafo"), text("Desart"), text("desgru"), text("desfor"),
          text("Umart", 2), text("ivart", 2), dbl("cofart"), dbl("cobart"), dbl("cosmp"),
          dbl("przpub")},
         {primary({"codart"}), plain("codafo", {"codafo"})}},
        {"promozioni",
         {text("eanarp", 13), date("dalarp"), date("allarp"), dbl("przarp")},
         {plain("eanpro", {"eanarp"})}},
    };
    return tables;
}

const QVector<Table>& siblingTables() {
    // The sibling program's FTP settings; this program only reads them.
    static const QVector<Table> tables{
        {"offtabrete", {text("descrizione"), text("host"), text("user"), text("pass")}, {}},
    };
    return tables;
}

const QVector<Table>& inventoryTables() {
    static const QVector<Table> tables{
        {"inventario",
         {integer("anno"), integer("mese"), integer("ns"), lng("articolo"), text("ean", 13),
          text("descrizione", 30), text("unitam", 2), lng("imballo"), dbl("quantita"), dbl("Colli"),
          dbl("prezzo"), lng("iva"), currency("totrig")},
         {}},
    };
    return tables;
}

const QVector<Table>& articlesTables() {
    // The sibling program's article table, read by the inventory.
    static const QVector<Table> tables{
        {"articoli",
         {text("codice", 13), text("descrizione"), text("unità_misura"), lng("Iva"), dbl("costo"),
          dbl("scontoa"), dbl("sconto1"), dbl("sconto2"), dbl("sconto3"), dbl("sconto4")},
         {{"IDArticolo", {"codice"}, true, true, {}}}},
    };
    return tables;
}

const QVector<Table>& promotionArticlesTables() {
    // The articles by supplier's code that the fixed-position promotion import looks up.
    static const QVector<Table> tables{
        {"articolo",
         {text("codart", 6), text("Desart"), text("desgru"), text("desfor"), text("umart", 2)},
         {primary({"codart"})}},
    };
    return tables;
}

}  // namespace schema
