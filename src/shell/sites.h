#pragma once
// The delivery sites of a customer (`sedi`): read, numbering, save, deletion and the searches.
#include <QString>
#include <QVariantList>
#include <optional>

#include "platform/database.h"

namespace shell {

struct Site {
    qint32 codcliente = 0;
    qint16 codsede = 0;
    QString dscsede, indirizzo, cap, citta, provincia, telefono1, telefono2, fax, note, codfat;
};

// A query with its bound values, for a grid.
struct SiteQuery {
    QString sql;
    QVariantList params;
};

// The site, or nothing when the table has no such row (`error` is set only on a database error).
std::optional<Site> readSite(const platform::Database& db, qint32 customer, qint16 code,
                             QString* error = nullptr);

// The customer's highest site code + 1 (1 when it has none). May exceed the 16-bit range.
int nextSiteCode(const platform::Database& db, qint32 customer, QString* error = nullptr);

enum class SaveResult { Saved, CodesExhausted, Failed };

// Writes the site in one transaction. With `isNew` the code is the customer's highest + 1, taken
// inside the transaction, and is put into `site.codsede`; otherwise the row (customer, code) is
// edited, or added when it is no longer there. The key of an existing row is never changed.
SaveResult saveSite(const platform::Database& db, Site& site, bool isNew, QString* error = nullptr);

enum class DeleteResult { Deleted, NotFound, InUse, Failed };

// Deletes the site unless an order names it.
DeleteResult deleteSite(const platform::Database& db, qint32 customer, qint16 code,
                        QString* error = nullptr);

// True when an order header names the site.
bool siteInUse(const platform::Database& db, qint32 customer, qint16 code,
               QString* error = nullptr);

// The sites list: code, name, address, town and customer, by name.
SiteQuery siteListQuery(qint32 customer);

// The site search: every query lists code, name, address and town.
SiteQuery siteSearchFrom(qint32 customer, const QString& name);        // names from `name` on
SiteQuery siteSearchContaining(qint32 customer, const QString& part);  // names holding `part`
SiteQuery siteSearchFromCode(qint32 customer, qint16 code);            // codes from `code` on

}  // namespace shell
