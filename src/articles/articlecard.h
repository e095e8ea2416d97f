#pragma once
// What the article card shows of one article, and the two writes of the article side that touch a
// single article: the alternative unit of measure and the EAN codes linked by hand.
#include <QSqlRecord>
#include <QString>
#include <optional>

#include "platform/database.h"

namespace articlecard {

// The texts of the card's boxes, with the numbers formatted as the card shows them.
struct Card {
    QString codarw, desarw, umarw, umaltw, eanw1, imbarw;
    QString przarw, ivaarw, Przivw, przpubw, Margw;
    QString desfow, desgrw, Stato;
    QString przoffw, variaw, data1w, data2w, Label19;
    bool flag1w = false;
    bool mag = false;  // management type "M"; otherwise "Delivery"
};

// The article `codart` of articolo, or nothing when the table does not hold it.
std::optional<QSqlRecord> readArticle(const platform::Database& db, qint32 codart,
                                      QString* error = nullptr);
// The card of an article record (the fields of articolo by name).
Card cardOf(const QSqlRecord& article);

// Writes the alternative unit of `codart` (2 characters). False when the article is not there.
bool saveAlternativeUnit(const platform::Database& db, qint32 codart, const QString& unit,
                         QString* error = nullptr);

// Links `ean` to `codart`. An EAN that a row already has is refused (error set): it finds one
// article.
bool addEan(const platform::Database& db, qint32 codart, const QString& ean,
            QString* error = nullptr);
// Changes the EAN of the link (oldEan, codart) to `newEan`, refused like addEan.
bool changeEan(const platform::Database& db, qint32 codart, const QString& oldEan,
               const QString& newEan, QString* error = nullptr);
bool removeEan(const platform::Database& db, qint32 codart, const QString& ean,
               QString* error = nullptr);

}  // namespace articlecard
