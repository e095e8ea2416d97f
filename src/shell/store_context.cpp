#include "shell/store_context.h"

#include <QFileInfo>
#include <QSqlField>
#include <optional>

#include "common/context.h"
#include "common/db.h"
#include "common/numbers.h"
#include "common/schema.h"
#include "common/schema_upgrade.h"
#include "orders/orderworkbook.h"
#include "platform/paths.h"

namespace shell {
namespace {
qint16 int16Of(const QString& text) { return num::toInt16(text).value_or(0); }
}  // namespace

QString shownText(const QString& fixed) { return QString(fixed).replace(QChar(0), QChar(' ')); }

QString fieldText(const QSqlRecord& row, const QString& field) {
    const int i = row.indexOf(field);
    if (i < 0 || row.isNull(i)) return {};
    return row.value(i).toString();
}

void applyStoreRecord(const QSqlRecord& row, StartupView* view) {
    ModuleContext& c = ctx();
    const QString riferi = fieldText(row, "riferi");
    const QString codfat = fieldText(row, "codfat");
    const QString dsccliente = fieldText(row, "dsccliente");
    c.w_listino = fieldText(row, "listino");
    c.w_riferi = riferi;
    c.w_riferi2 = riferi.left(11).leftJustified(11, ' ').mid(7, 4);
    view->codazw = codfat;
    view->desazw = dsccliente;
    c.w_codfat = num::toInt32(codfat).value_or(0);
    c.w_cedi = int16Of(fieldText(row, "cedi"));
    c.w_tipoftp = int16Of(fieldText(row, "iper"));
    c.w_dsccliente = dsccliente;
    c.w_distri = fieldText(row, "distri");
    c.w_terminale = fieldText(row, "cc");
    c.w_invio = num::toInt16(num::val(fieldText(row, "cash"))).value_or(0);
    c.w_tipges = QStringLiteral("M");
}

QString readServerSettings(QString* host, QString* user, QString* pass) {
    QString error;
    const auto sibling = db::sibling(&error);
    if (!sibling) return error;
    static const QStringList read{"descrizione", "host", "user", "pass"};
    const QStringList have = sibling->columns("offtabrete");
    if (have.isEmpty())
        return sibling->errorText({}, QStringLiteral("manca la tabella offtabrete"));
    QStringList missing;
    for (const QString& column : read)
        if (!have.contains(column, Qt::CaseInsensitive)) missing << column;
    if (!missing.isEmpty())
        return sibling->errorText("offtabrete",
                                  (missing.size() == 1 ? QStringLiteral("manca la colonna ")
                                                       : QStringLiteral("mancano le colonne ")) +
                                      missing.join(", "));
    auto rows = sibling->query("SELECT descrizione, host, user, pass FROM offtabrete", {}, &error);
    if (!rows) return error;
    // the last in order wins; text compares without regard to letter case, and of equal texts
    // the one read later wins, as a walk of the sorted rows would leave it
    std::optional<QString> last;
    while (rows->next()) {
        const QString key = rows->value(0).toString();  // Null sorts first, as an empty text
        if (last && QString::compare(key, *last, Qt::CaseInsensitive) < 0) continue;
        last = key;
        *host = rows->isNull(1) ? QString() : rows->value(1).toString();
        *user = rows->isNull(2) ? QString() : rows->value(2).toString();
        *pass = rows->isNull(3) ? QString() : rows->value(3).toString();
    }
    if (!sibling->finished(*rows, &error)) return error;
    return {};
}

QStringList pendingOrderFiles(const QString& drive) {
    QStringList names;
    for (const QString& f : platform::paths::matching(drive + "\\omba\\ord*.*"))
        names << QFileInfo(f).fileName();
    return names;
}

bool runStartup(StartupView* view, QString* error) {
    ModuleContext& c = ctx();
    // 1-3: FTP mode, drive and the paths derived from it
    c.w_tipoftp = 0;
    c.drive = QString::fromLatin1(kDrive);
    view->drive = c.drive;
    c.path_db = c.drive + "\\omba\\dati.mdb";
    c.path_db_bis = c.drive + "\\omba\\dati.mdb";
    c.path_db2 = c.drive + "\\plano\\dati.mdb";
    c.path_lis = c.drive + "\\omba\\lis";
    c.path_eacq = c.drive + "\\omba\\eacq.dat";
    c.path_telxon_ord = c.drive + "\\Telxon\\Dati\\Ord";
    c.path_telxon_inv = c.drive + "\\Telxon\\Dati\\Inv";

    auto db = db::main(error);
    if (!db) return false;
    // the order workbook's template comes with a new installation as the database does; the
    // export says so when it is missing
    QString templateError;
    if (!orders::placeOrderWorkbookTemplate(&templateError))
        qWarning("%s", qPrintable(templateError));

    // 4: the store's own record
    c.w_codcliente = c.storeCodcliente;
    c.w_codsede = 0;
    QString err;
    auto store = db->query("SELECT * FROM clienti WHERE codcliente = ? ORDER BY [Dsccliente]",
                           {c.w_codcliente}, &err);
    if (!store) {
        if (error) *error = err;
        return false;
    }
    if (store->next())
        applyStoreRecord(store->record(), view);
    else if (!db->finished(*store, error))
        return false;
    store.reset();

    // 5: the logo, hidden for one agent
    view->logoVisible = c.w_distri.left(6) != QStringLiteral("BELTRO");

    // 6: the current delivery site
    auto site = db->query("SELECT dscsede FROM sedi WHERE codcliente = ? AND codsede = ?",
                          {c.w_codcliente, int(c.w_codsede)}, &err);
    if (!site) {
        if (error) *error = err;
        return false;
    }
    if (site->next()) {
        c.w_dscsede = site->isNull(0) ? QString() : site->value(0).toString();
    } else if (!db->finished(*site, error)) {
        return false;
    } else {
        c.w_codsede = 0;
        c.w_dscsede = QString();
    }
    site.reset();
    c.storeListino = c.w_listino;
    c.storeCodsede = c.w_codsede;
    c.storeDscsede = c.w_dscsede;

    // 7: the store code as the box shows it
    c.w_codazw = view->codazw;

    // 9-10: pending order files, version text
    view->pendingOrders = pendingOrderFiles(c.drive);
    view->version = QString::fromLatin1(kVersionText);

    // 11: a PDF printer left running would hold the order documents
    chiudi_processo(QStringLiteral("PDFCreator.exe"));

    // 12: schema upgrade
    QStringList upgraded;
    if (!inserisco_nuovi_campi(*db, &err, &upgraded)) {
        if (error) *error = err;
        return false;
    }
    // a table it made (`unita`) is empty: give it the rows a new database has, as the next open
    // would, so that this run lists the units already
    if (!upgraded.isEmpty() && !schema::addMissingRows(*db, schema::mainTables(), &err))
        qWarning("%s", qPrintable(err));

    // 13: price-list server settings
    c.ftpSettingsError = readServerSettings(&c.w_host, &c.w_user, &c.w_pass);
    if (!c.ftpSettingsError.isEmpty()) {
        c.w_host.clear();
        c.w_user.clear();
        c.w_pass.clear();
    }
    return true;
}

}  // namespace shell
