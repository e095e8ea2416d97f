#pragma once
// The articles that the last price-list load added or re-priced (table `variazioni`): the list of
// the changed-articles window with its four searches, and its print of the increased, decreased
// or new articles.
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

#include "articles/pricelist.h"
#include "platform/database.h"
#include "platform/printer.h"

namespace changes {

// The searches of the window; each lists the rows from the typed value onwards.
enum class Search {
    All,          // every row, in description order
    Description,  // description >= text
    Ean,          // main EAN >= text
    Supplier,     // supplier >= text, then description order
    Code,         // code >= the leading number of the text
};

// The list for a search; the columns are Codice, Descrizione, UnitaM, Przvec, Prezzo, Perc, Ean,
// Fornitore, desgru. The typed text is bound as a value.
pricelist::Query listQuery(Search search, const QString& text = {});

// One row of the list as the print reads it.
struct Row {
    QVariant codice, descrizione, ean, przvec, prezzo, perc, desgru, fornitore;
};
// The rows of a list query in its order, by the list's column names.
QVector<Row> readRows(const platform::Database& db, const pricelist::Query& q,
                      QString* error = nullptr);

// The kinds of list: '+' increased, '-' decreased, 'N' new.
bool belongs(const Row& row, QChar kind);
// "LISTA ARTICOLI AUMENTATI" / "... DIMINUITI" / "... NUOVI".
QString listTitle(QChar kind);

inline constexpr int kRowsPerPage = 37;

// Prints the rows of the kind, boxed cell by cell on a 450 x 650 scale under the heading of each
// page, and ends the document. No rows at all give no page; rows of which none is of the kind
// give one page with the heading only. A new page starts only when another row follows.
platform::PrintOutcome printChanges(const QVector<Row>& rows, QChar kind, const QDate& today,
                                    platform::PrintJob& job);

}  // namespace changes
