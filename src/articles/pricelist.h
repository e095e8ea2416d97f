#pragma once
// The queries of the price-list windows: the group tree, the article lists and their searches.
// Every typed value is bound; text searches are case-blind "contains" matches in which typed
// '%', '_', '*' and quotes are plain characters.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <optional>

#include "platform/database.h"

namespace pricelist {

// The rows a price-list window lists.
enum class Source {
    ArticleEans,  // each article once per EAN code of codean (an article without EAN is not listed)
    Articles,     // each article of articolo once
    CopyTable,    // the rows of the copy table doppio
};

enum class Search {
    All,          // the list of the load step
    Code,         // codes from Filter::code upward
    Description,  // description contains Filter::text
    Supplier,     // supplier contains Filter::text, within the group filters
    Ean,          // ArticleEans and CopyTable: EAN contains Filter::text; Articles: the article
                  // Filter::code
    Group,        // the articles of Filter::group (and of Filter::subgroup when not empty)
    Subgroup,  // CopyTable only: every row whose subgroup is Filter::subgroup, whatever its group
    Confirm,   // the rows holding a quantity to order; of CopyTable, only those with an EAN
               // (eancode::isNoEan)
};

struct Filter {
    QString tipges;       // management type of the listed articles
    QString text;         // the text typed in the search box
    qint32 code = 0;      // Code: first code; Ean on Articles: the article found by its EAN
    QString group;        // the group chosen in the tree ("" = none)
    QString subgroup;     // the subgroup chosen in the tree ("" = none)
    QString description;  // the description box, which narrows the supplier search
    QString supplier;     // the supplier box, which narrows the description search
    // The "contains" searches read only the rows the columns' trigram indexes give (the database
    // has them: schema::hasSearchIndexes, textsearch::useIndex); else every row.
    bool useIndex = true;
};

struct Query {
    QString sql;      // SELECT ... FROM ... WHERE ..., without the ordering
    QString orderBy;  // the ORDER BY list
    QVariantList params;
    QString text() const { return sql + "ORDER BY " + orderBy; }
};

// The list of `source` for a search. Column names and positions are those the windows show.
Query listQuery(Source source, Search search, const Filter& f);
// Whether the typed text of a description, supplier or EAN search of articolo is to be read
// through its column's trigram index (textsearch::useIndex; a common text reads the table).
bool indexServes(const platform::Database& db, Search search, const QString& text);

// The distinct (group, subgroup) pairs of the copy table's listed rows, as stored (readTree trims
// and orders them; it reads articolo's pairs along the index of its groups).
Query copyTreeQuery(const QString& tipges);

struct GroupNode {
    QString group;
    QStringList subgroups;
};
// Folds (group, subgroup) rows in group order into one node per group with its subgroups. Blanks
// that pad a description do not make a new node; letter case does not either.
QVector<GroupNode> buildTree(const QVector<QPair<QString, QString>>& rows);
QVector<GroupNode> readTree(const platform::Database& db, Source source, const QString& tipges,
                            QString* error = nullptr);

// The code typed in the code box: the leading number, halves to even, held to the 32-bit range;
// 0 when the text does not start with a number.
qint32 codeFromText(const QString& text);
// The EAN typed in the EAN box of the ordering window, as 13 digits with zeros in front (a longer
// number keeps its first 13 characters); nothing when the text is not a whole number.
std::optional<QString> eanFromText(const QString& text);

// An EAN typed by hand: digits only, up to 13, zeros added in front; nothing when not such a code.
std::optional<QString> paddedEan(const QString& text);

// The article of the first codean row with `ean`; nothing when no row has it.
std::optional<qint32> articleOfEan(const platform::Database& db, const QString& ean,
                                   QString* error = nullptr);

// The store's price list for the window captions.
struct ListInfo {
    QString description;  // dsclistino
    QString validFrom;    // note
    QString validTo;      // datafine
};
ListInfo readListInfo(const platform::Database& db, const QString& codlis);

// "Consultazione Listino<description> Magazzino  valido  dal <from> al <to>".
QString consultationCaption(const ListInfo& l, const QString& tipges);
// "Consultazione Listino aggiornato al <from> <description> Magazzino ".
QString copyTableCaption(const ListInfo& l, const QString& tipges);

}  // namespace pricelist
