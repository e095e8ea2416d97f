#include "common/db.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <utility>

#include "common/context.h"
#include "common/schema.h"
#include "platform/paths.h"

namespace db {
namespace {
const char* const kMainDefault = "c:\\omba\\dati.mdb";
const char* const kSiblingDefault = "c:\\plano\\dati.mdb";
const char* const kInventory = "C:\\omba\\datinv.mdb";

Teller& openFailureTeller() {
    static Teller teller;
    return teller;
}

QString mainPath() {
    return ctx().path_db.trimmed().isEmpty() ? QString(kMainDefault) : ctx().path_db;
}

PreparationListener& preparationListener() {
    static PreparationListener listener;
    return listener;
}

// Whether the file holds no table at all; nothing, with `error` set, when its schema cannot be
// read: a damaged file is never taken for an empty one.
std::optional<bool> hasNoTables(const platform::Database& d, QString* error) {
    const QVariant n =
        d.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'table'", {}, error);
    if (!n.isValid()) return std::nullopt;
    return n.toInt() == 0;
}

// Opens a database of the program, creating a missing file with `tables`. An existing file is
// never replaced: one that is not a database, or cannot be read or written, is an error. A file
// holding no table at all (left empty by an interrupted creation) gets the schema.
std::optional<platform::Database> openOrCreate(const QString& windowsPath,
                                               const QVector<schema::Table>& tables,
                                               QString* error) {
    const QString file = nativeFile(windowsPath);
    const QFileInfo fi(file);
    const bool existed = fi.exists();
    // a connection already open was made ready when it was opened
    const bool opening = !platform::Database::isOpen(file);
    auto d = platform::Database::open(file, platform::Database::Mode::CreateIfMissing, error);
    if (!d) return std::nullopt;
    std::optional<bool> empty = true;
    if (existed) {
        QString err;
        empty = hasNoTables(*d, &err);
        if (!empty) {
            // nothing is made or written in a file that cannot be read
            if (error) *error = err;
            if (opening) platform::Database::close(file);
            return std::nullopt;
        }
    }
    if (!*empty) {
        if (!opening) return d;
        // a search is right without the indexes and the rows are no part of the store's data:
        // the database serves without them
        QString err;
        if (!schema::addMissingIndexes(*d, tables, &err, preparationListener()))
            qWarning("%s", qPrintable(err));
        if (!schema::addMissingRows(*d, tables, &err)) qWarning("%s", qPrintable(err));
        return d;
    }
    QString err;
    if (!schema::create(*d, tables, &err)) {
        if (error) *error = err;
        platform::Database::close(file);
        if (!existed) QFile::remove(file);  // leave no half-made database behind
        return std::nullopt;
    }
    return d;
}
}  // namespace

PreparationListener setPreparationListener(PreparationListener listener) {
    return std::exchange(preparationListener(), std::move(listener));
}

QString nativeFile(const QString& windowsMdbPath) {
    QString p = windowsMdbPath.trimmed();
    if (p.endsWith(".mdb", Qt::CaseInsensitive)) p = p.left(p.size() - 4) + ".db";
    return platform::paths::native(p);
}

std::optional<platform::Database> main(QString* error) {
    return openOrCreate(mainPath(), schema::mainTables(), error);
}

std::optional<platform::Database> mainOrTell(const QString& heading) {
    QString error;
    std::optional<platform::Database> d = main(&error);
    if (!d && openFailureTeller())
        openFailureTeller()(QFileInfo(nativeFile(mainPath())).absoluteFilePath(), heading + error);
    return d;
}

void setOpenFailureTeller(Teller teller) { openFailureTeller() = std::move(teller); }

std::optional<platform::Database> sibling(QString* error) {
    const QString path =
        ctx().path_db2.trimmed().isEmpty() ? QString(kSiblingDefault) : ctx().path_db2;
    return platform::Database::open(nativeFile(path), platform::Database::Mode::ReadOnly, error);
}

std::optional<platform::Database> inventory(QString* error) {
    return openOrCreate(kInventory, schema::inventoryTables(), error);
}

std::optional<platform::Database> fromSetting(platform::Key key, const QString& what,
                                              QString* error) {
    using platform::Settings;
    const QString file = Settings::location(key);
    if (file.isEmpty()) {
        if (error)
            *error = QStringLiteral("Manca il percorso del %1 (impostazione %2).")
                         .arg(what, Settings::name(key));
        return std::nullopt;
    }
    QString err;
    auto d = platform::Database::open(file, platform::Database::Mode::ReadOnly, &err);
    if (!d && error)
        *error = QStringLiteral("%1 (impostazione %2): %3").arg(what, Settings::name(key), err);
    return d;
}

}  // namespace db
