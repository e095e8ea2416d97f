#include "common/schema_upgrade.h"

#include <QObject>

#include "common/schema.h"

namespace {
struct Entry {
    const char* table;
    const char* field;
    schema::Type type;
};

// The upgrade list, in the order in which it is applied.
const Entry kEntries[] = {
    {"clienti", "telefono1", schema::Type::Text}, {"clienti", "telefono2", schema::Type::Text},
    {"unita", "codice", schema::Type::Text},      {"unita", "descrizione", schema::Type::Text},
    {"movimenti", "note", schema::Type::Text},    {"listini", "datafine", schema::Type::Text},
    {"articolo", "przoff", schema::Type::Single}, {"articolo", "data1", schema::Type::Date},
    {"articolo", "data2", schema::Type::Date},    {"articolo", "tipoff", schema::Type::Text},
    {"articolo", "umalt", schema::Type::Text},
};

QString key(const QString& name) { return name.trimmed().toLower(); }

// The database's own spelling of `name`, compared trimmed and in any case; empty when absent.
QString findName(const QStringList& names, const QString& name) {
    for (const QString& n : names)
        if (key(n) == key(name)) return n;
    return {};
}

QString quoted(const QString& name) { return "[" + name + "]"; }
}  // namespace

bool inserisco_nuovi_campi(const platform::Database& db, QString* error, QStringList* executed) {
    auto names = [&](const QString& sql, const QVariantList& params, QStringList* out) {
        QString err;
        const auto rows = db.all(sql, params, &err);
        if (!err.isEmpty()) {
            if (error) *error = err;
            return false;
        }
        out->clear();
        for (const auto& r : rows) *out << r.value(0).toString();
        return true;
    };
    auto tablesOf = [&](QStringList* out) {
        return names(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
            "ESCAPE '\\'",
            {}, out);
    };
    auto fieldsOf = [&](const QString& table, QStringList* out) {
        return names("SELECT name FROM pragma_table_info(?)", {table}, out);
    };

    platform::Transaction tr(db);
    if (!tr.started()) {
        if (error) *error = tr.notStarted(QObject::tr("impossibile aprire una transazione"));
        return false;
    }
    QStringList ran;
    auto run = [&](const QString& sql) {
        if (!db.exec(sql, {}, error)) return false;
        ran << sql;
        return true;
    };

    // Tables pass: a missing table is created with the field of the first entry that names it.
    QStringList tables;
    if (!tablesOf(&tables)) return false;
    for (const Entry& e : kEntries) {
        if (!findName(tables, e.table).isEmpty()) continue;
        const schema::Field f{e.field, e.type, 0};
        if (!run("CREATE TABLE " + quoted(e.table) + " (" + schema::columnSql(f) + ")"))
            return false;
        // the indexes on that field too: the order print looks units up through `codice`
        if (const schema::Table* t = schema::mainTable(e.table))
            for (const schema::Index& i : t->indexes)
                if (i.fields.size() == 1 && key(i.fields.first()) == key(e.field))
                    if (!run(schema::createIndexSql(e.table, i))) return false;
        if (!tablesOf(&tables)) return false;
    }

    // Fields pass: every missing field is added to the table as the database names it.
    for (const Entry& e : kEntries) {
        const QString table = findName(tables, e.table);
        QStringList fields;
        if (!fieldsOf(table, &fields)) return false;
        if (!findName(fields, e.field).isEmpty()) continue;
        const schema::Field f{e.field, e.type, 0};
        if (!run("ALTER TABLE " + quoted(table) + " ADD " + schema::columnSql(f))) return false;
    }

    if (!tr.commit(error)) return false;
    if (executed) *executed = ran;
    return true;
}
