#pragma once
// Quick entry of order lines: what a typed code or EAN names, and the line written for an article.
#include <QSqlRecord>
#include <QString>
#include <optional>

#include "orders/orderstore.h"
#include "platform/database.h"

namespace orders {

// The article master fields an order line is made from.
struct Article {
    qint32 codart = 0;
    QString desart;
    QString umart;
    double imbart = 0;
    double przart = 0;
    double ivart = 0;
    QString ea1art;
    QString desgru;
};

// The fields of Article that a query of `articolo` selects under their own names.
inline const char* const kArticleFields =
    "[codart], [desart], [umart], [imbart], [przart], [ivart], [ea1art], [desgru]";
Article articleFrom(const QSqlRecord& r);

// Nothing when the article is missing, or when it could not be read (`error` then says why).
std::optional<Article> findArticle(const platform::Database& db, qint32 codart,
                                   QString* error = nullptr);

// What the text of the code box names: under 8 characters an article code (its leading number,
// rounded); exactly 8 an EAN-8 written as 13 digits with zeros in front (only when all digits);
// longer an EAN cut or blank-padded to 13 characters.
struct TypedCode {
    bool isEan = false;
    qint32 codart = 0;  // article code
    QString ean;        // 13 characters; empty for an 8-character text that is not all digits
};
TypedCode readTypedCode(const QString& text);

// Unreadable: the database failed, and `error` says why; the article may well exist.
enum class Lookup { Found, EanNotFound, ArticleNotFound, Unreadable };
struct LookupResult {
    Lookup status = Lookup::ArticleNotFound;
    Article article;
    QString error;
};
// Resolves the typed text to an article: an EAN through `codean`, then the article by code.
LookupResult lookUpTyped(const platform::Database& db, const QString& text);

// The EAN a new line carries: the article's main EAN, or when that is all zeros the first EAN of
// the article in `codean`, or all zeros when it has none.
QString lineEan(const platform::Database& db, const Article& a);

// The line quick entry writes for `packs` of article `a` in unit `unit` (the article's own unit
// when `unit` is empty), with its note.
Line quickEntryLine(const platform::Database& db, const Article& a, const QString& unit,
                    qint32 packs, const QString& note);

inline const char* const kArticleMissingMessage = "ATTENZIONE !!!! Articolo inesistente ...";
inline const char* const kZeroPacksMessage = "ATTENZIONE !!!! Il Numero Colli è zero ...";
inline const char* const kNoOrderMessage = "ATTENZIONE !!!! Nessun ordine aperto ...";

}  // namespace orders
