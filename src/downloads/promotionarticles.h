#pragma once
// The promotion article file: articles of a promotion added to the article master. An unknown EAN
// gets a codean row marked "PROM"; an unknown article code also gets an articolo row filed under
// the group "PROMOZIONI". Known EANs and articles are never changed.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "platform/database.h"

namespace downloads {

// drive\omba\promolirta.txt
QString promotionArticleFile(const QString& drive);

struct PromotionArticle {
    qint32 anno = 0;               // columns 1-4
    qint32 numero = 0;             // columns 6-10
    std::optional<qint32> codart;  // columns 21-26; nothing when not a whole number
    QString ean;                   // columns 28-40, padded with blanks to 13
    QString desart;                // 42-71
    QString imbart;                // 73-76
    QString umart;                 // 78-79
    QString iva;                   // 81-82, padded with blanks to 2
    std::optional<double> price;   // 99-107 over 1000; nothing when not a number
    QString caption1;              // 111-118
    QString caption2;              // 122-129
    bool rifatturazione = false;   // 200-213 exactly "Rifatturazione"

    // An EAN that is none (eancode::isNoEan): such a line adds nothing.
    bool hasEan() const;
    // A line without a readable code or price cannot be stored.
    bool loadable() const { return hasEan() && codart && price; }
};

// Every line of the file is a record (no header); a short line gives shorter fields.
QList<PromotionArticle> readPromotionArticles(const QByteArray& content);

struct PromotionLoad {
    bool ok = false;
    QString error;       // why the transaction was rolled back
    int eans = 0;        // codean rows added
    int articles = 0;    // articolo rows added
    int unreadable = 0;  // lines skipped for a code or price that is not a number
};

// Adds the rows of `lines` in one transaction; a later line sees the rows of the earlier ones.
PromotionLoad loadPromotionArticles(const platform::Database& db,
                                    const QList<PromotionArticle>& lines);

}  // namespace downloads
