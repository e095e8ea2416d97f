#pragma once
// Order entry from the article list: the list's queries, the check of a row before its packs are
// saved into the scratch column articolo.Colli, and the confirmation that turns every article with
// packs into an order line.
#include <QString>
#include <QVariantList>
#include <QVector>
#include <optional>

#include "common/textsearch.h"
#include "orders/orderstore.h"
#include "orders/quickentry.h"
#include "platform/database.h"

namespace orders {

// The list's SELECT piece (w_select_art) without its table name (w_from_art).
extern const char* const kArticleListSelect;

// The article list's query: the pieces the module context holds, with the typed text bound.
struct ArticleListQuery {
    enum class Form {
        All,          // articles of the type, in description order
        Positioning,  // descriptions not below the text
        Containing,   // descriptions containing the text (typed % _ * are plain characters)
        Ean,          // main EANs not below the text
        Selected,     // every article with packs, of any type (the confirmation)
    };
    Form form = Form::All;
    QString tipges = QStringLiteral("M");
    QString text;
    // Containing reads only the rows the descriptions' trigram index gives (textsearch::useIndex).
    bool useIndex = true;

    QString where() const;
    QString orderFields() const;  // the ORDER BY list
    QString order() const { return QStringLiteral(" ORDER BY ") + orderFields(); }
    QVariantList params() const;

private:
    textsearch::Condition containing() const;
};

// The text the EAN search compares with: a number written with 13 digits, zeros in front; any
// other text as typed.
QString eanSearchText(const QString& typed);

// The packs typed in the list: a number as num::typedNumber reads it; nothing for an empty text or
// one that is not a number.
std::optional<double> typedArticlePacks(const QString& text);

// The check of a row before its packs are saved: the message of the first empty field among
// description, unit, pieces per pack, price and VAT; refused without a message when the packs
// cell is empty.
struct RowCheck {
    bool save = true;
    QString message;  // shown when the save is refused with a message
};
struct ListRow {
    QVariant descrizione, unitaM, imballo, prezzo, iva, colli;
};
RowCheck checkArticleRow(const ListRow& row);

// Stores the packs of article `codart` (null clears them).
bool storeArticlePacks(const platform::Database& db, qint32 codart, const QVariant& packs,
                       QString* error = nullptr);

// An article that holds packs, as the confirmation reads it.
struct SelectedArticle {
    Article article;
    QString marchio;
    double packs = 0;
};
// Every article whose packs are set and not 0, of any type, in description order.
QVector<SelectedArticle> selectedArticles(const platform::Database& db, QString* error = nullptr);

// The warning for an article that the warehouse may not supply (marchio "N"); nothing otherwise.
std::optional<QString> availabilityWarning(const SelectedArticle& a);

// Appends one line per article to the order (one transaction), then clears the articles' packs.
// Returns the number of the last line written, nothing on failure (`error` says why).
std::optional<qint16> writeSelectedArticles(const platform::Database& db, const OrderKey& key,
                                            const QVector<SelectedArticle>& articles,
                                            QString* error = nullptr);

}  // namespace orders
