#include "common/schema.h"

#include <QObject>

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

const Table* mainTable(const QString& name) {
    return table(mainTables(), name);
}

int textWidth(const QString& tableName, const QString& fieldName) {
    const Table* t = mainTable(tableName);
    const Field* f = t ? t->field(fieldName) : nullptr;
    return f && f->type == Type::Text ? f->width : 0;
}

QString sqlType(Type type) {
    switch (type) {
    case Type::Text:
    case Type::Memo: return QStringLiteral("TEXT COLLATE NOCASE");
    case Type::Date: return QStringLiteral("TEXT");
    case Type::Single:
    case Type::Double:
    case Type::Currency: return QStringLiteral("REAL");
    case Type::Byte:
    case Type::Integer:
    case Type::Long:
    case Type::Counter:
    case Type::YesNo: break;
    }
    return QStringLiteral("INTEGER");
}

QString columnSql(const Field& f) {
    return "[" + f.name + "] " + sqlType(f.type);
}

QString indexSqlName(const QString& tableName, const QString& index) {
    return tableName + "_" + index;
}

QStringList createStatements(const Table& t) {
    QStringList cols;
    for (const Field& f : t.fields) cols << columnSql(f);
    QStringList out{"CREATE TABLE [" + t.name + "] (" + cols.join(", ") + ")"};
    for (const Index& i : t.indexes) {
        QStringList keys;
        for (const QString& k : i.fields) keys << "[" + k + "]";
        out << QString("CREATE %1INDEX [%2] ON [%3] (%4)")
                   .arg(i.unique || i.primary ? "UNIQUE " : "", indexSqlName(t.name, i.name), t.name, keys.join(", "));
    }
    return out;
}

bool create(const platform::Database& db, const QVector<Table>& tables, QString* error) {
    platform::Transaction tr(db);
    if (!tr.started()) {
        if (error) *error = db.errorText({}, QObject::tr("impossibile aprire una transazione"));
        return false;
    }
    for (const Table& t : tables) {
        if (db.tableExists(t.name)) continue;
        for (const QString& sql : createStatements(t))
            if (!db.exec(sql, {}, error)) return false;
    }
    return tr.commit(error);
}

const QVector<Table>& mainTables() {
    static const QVector<Table> tables{};
    return tables;
}

const QVector<Table>& siblingTables() {
    static const QVector<Table> tables{};
    return tables;
}

const QVector<Table>& inventoryTables() {
    static const QVector<Table> tables{};
    return tables;
}

}  // namespace schema
