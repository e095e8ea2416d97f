/*
 * Reads, numbers, saves and deletes a customer's sites, and builds the SiteQuery texts that the
 * site grids run. saveSite and deleteSite each open a transaction around their checks and their
 * write, and commit only when all of them succeed. A new site's code is one more than the
 * customer's highest code.
 */
#include "shell/sites.h"

#include <QObject>
#include <QSqlRecord>
#include <limits>

#include "shell/store_context.h"

namespace shell {
namespace {
// This is the shared head of the search queries. Its placeholder is the customer, so each search's
// bound values start with the customer and add their own after it.
const QString kSearchSelect = QStringLiteral(
    "SELECT [codsede] as Codice, [dscsede] as Descrizione, [indirizzo] as Indirizzo, [citta] as "
    "[Città] FROM sedi "
    "WHERE codcliente = ?");
}  // namespace

std::optional<Site> readSite(const platform::Database& db, qint32 customer, qint16 code,
                             QString* error) {
    auto row = db.first("SELECT * FROM sedi WHERE codcliente = ? AND codsede = ?",
                        {customer, int(code)}, error);
    if (!row) return std::nullopt;
    Site s;
    s.codcliente = customer;
    s.codsede = code;
    s.dscsede = fieldText(*row, "dscsede");
    s.indirizzo = fieldText(*row, "indirizzo");
    s.cap = fieldText(*row, "cap");
    s.citta = fieldText(*row, "citta");
    s.provincia = fieldText(*row, "provincia");
    s.telefono1 = fieldText(*row, "telefono1");
    s.telefono2 = fieldText(*row, "telefono2");
    s.fax = fieldText(*row, "fax");
    s.note = fieldText(*row, "note");
    s.codfat = fieldText(*row, "codfat");
    return s;
}

int nextSiteCode(const platform::Database& db, qint32 customer, QString* error) {
    const QVariant max =
        db.scalar("SELECT MAX(codsede) FROM sedi WHERE codcliente = ?", {customer}, error);
    // MAX gives NULL for a customer with no sites, so the first code is 1. With codes 1, 2 and 7
    // the next code is 8.
    return max.isNull() ? 1 : max.toInt() + 1;
}

SaveResult saveSite(const platform::Database& db, Site& site, bool isNew, QString* error) {
    platform::Transaction tx(db);
    if (!tx.started()) {
        if (error)
            *error = tx.notStarted(QObject::tr("impossibile iniziare la transazione"), "sedi");
        return SaveResult::Failed;
    }
    QString err;
    qint16 code = site.codsede;
    if (isNew) {
        // The code is read in the same transaction as the write that uses it.
        const int next = nextSiteCode(db, site.codcliente, &err);
        if (!err.isEmpty()) {
            if (error) *error = err;
            return SaveResult::Failed;
        }
        // codsede is a 16-bit value, so when the highest code is already 32767 no new code fits
        // and nothing is written.
        if (next > std::numeric_limits<qint16>::max()) return SaveResult::CodesExhausted;
        code = qint16(next);
    }
    // Whether the row exists decides between UPDATE and INSERT. A site that is not new but whose
    // row is gone is inserted again under its own code.
    const bool exists = db.scalar("SELECT count(*) FROM sedi WHERE codcliente = ? AND codsede = ?",
                                  {site.codcliente, int(code)}, &err)
                            .toInt() > 0;
    if (!err.isEmpty()) {
        if (error) *error = err;
        return SaveResult::Failed;
    }
    // The order matches the UPDATE's SET list and the INSERT's columns after the two key columns.
    // codpagamento is always written as 1.
    const QVariantList values{site.indirizzo, site.dscsede,   site.note,      site.cap, site.citta,
                              site.provincia, site.telefono1, site.telefono2, site.fax, 1,
                              site.codfat};
    bool ok;
    if (exists) {
        QVariantList params = values;
        params << site.codcliente << int(code);
        ok = db.exec(
            "UPDATE sedi SET indirizzo = ?, dscsede = ?, note = ?, cap = ?, citta = ?, provincia = "
            "?, "
            "telefono1 = ?, telefono2 = ?, fax = ?, codpagamento = ?, codfat = ? "
            "WHERE codcliente = ? AND codsede = ?",
            params, &err);
    } else {
        QVariantList params{site.codcliente, int(code)};
        params << values;
        ok = db.exec(
            "INSERT INTO sedi (codcliente, codsede, indirizzo, dscsede, note, cap, citta, "
            "provincia, "
            "telefono1, telefono2, fax, codpagamento, codfat) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?)",
            params, &err);
    }
    if (!ok || !tx.commit(&err)) {
        if (error) *error = err;
        return SaveResult::Failed;
    }
    // The new code is given back to the caller only after the commit.
    site.codsede = code;
    return SaveResult::Saved;
}

bool siteInUse(const platform::Database& db, qint32 customer, qint16 code, QString* error) {
    return db.scalar("SELECT count(*) FROM testa WHERE cliente = ? AND codsede = ?",
                     {customer, int(code)}, error)
               .toInt() > 0;
}

DeleteResult deleteSite(const platform::Database& db, qint32 customer, qint16 code,
                        QString* error) {
    platform::Transaction tx(db);
    if (!tx.started()) {
        if (error)
            *error = tx.notStarted(QObject::tr("impossibile iniziare la transazione"), "sedi");
        return DeleteResult::Failed;
    }
    QString err;
    const int found = db.scalar("SELECT count(*) FROM sedi WHERE codcliente = ? AND codsede = ?",
                                {customer, int(code)}, &err)
                          .toInt();
    if (!err.isEmpty()) {
        if (error) *error = err;
        return DeleteResult::Failed;
    }
    if (found == 0) return DeleteResult::NotFound;
    // Only a site that exists and that no row of testa refers to with this customer and code is
    // deleted. Otherwise NotFound or InUse is returned without writing.
    const bool used = siteInUse(db, customer, code, &err);
    if (!err.isEmpty()) {
        if (error) *error = err;
        return DeleteResult::Failed;
    }
    if (used) return DeleteResult::InUse;
    if (!db.exec("DELETE FROM sedi WHERE codcliente = ? AND codsede = ?", {customer, int(code)},
                 &err) ||
        !tx.commit(&err)) {
        if (error) *error = err;
        return DeleteResult::Failed;
    }
    return DeleteResult::Deleted;
}

SiteQuery siteListQuery(qint32 customer) {
    // Unlike the searches, this list also returns codcliente as its last column.
    return {QStringLiteral("SELECT [codsede] as Codice, [Dscsede] as Descrizione, [Indirizzo], "
                           "[citta] as [Città], "
                           "[codcliente] FROM sedi WHERE codcliente = ? ORDER BY [dscsede]"),
            {customer}};
}

SiteQuery siteSearchFrom(qint32 customer, const QString& name) {
    // An empty name lists all of the customer's sites. Otherwise the list starts at the first
    // description not below name: for example, "Ro" lists "Roma" and everything after it in
    // description order.
    if (name.isEmpty()) return {kSearchSelect + " ORDER BY [dscsede]", {customer}};
    return {kSearchSelect + " AND dscsede >= ? ORDER BY [dscsede]", {customer, name}};
}

SiteQuery siteSearchContaining(qint32 customer, const QString& part) {
    return {kSearchSelect + " AND contiene(dscsede, ?) ORDER BY [dscsede]", {customer, part}};
}

SiteQuery siteSearchFromCode(qint32 customer, qint16 code) {
    // Like siteSearchFrom, but by code: code 5 lists sites 5, 6 and up, in code order.
    return {kSearchSelect + " AND codsede >= ? ORDER BY [codsede]", {customer, int(code)}};
}

}  // namespace shell
