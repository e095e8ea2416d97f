#pragma once
// The start-up upgrade of the main database: adds the fields and the table that later versions of
// the program need, and nothing else.
#include <QString>
#include <QStringList>

#include "platform/database.h"

// Creates the missing table `unita` (with its index `codice`) and adds every missing field of the
// upgrade list. Table and field names match without regard to case or surrounding blanks. Every
// statement runs in one transaction: on failure nothing is changed, false is returned and `error`
// names the file and the reason. `executed` receives the statements run (none when the database
// is up to date).
bool inserisco_nuovi_campi(const platform::Database& db, QString* error = nullptr,
                           QStringList* executed = nullptr);
