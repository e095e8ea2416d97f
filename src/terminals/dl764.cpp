/*
 * Reads DL764 records into order lines. Both modes parse each record with readDl764 and look up
 * dl764SoughtCode. New orders resolve the code through scans::resolvePadded and let
 * scans::lineOrPrint either add the line or print the code. Additions seek an exact EAN and, for
 * an unknown code, add the unknown-article line and print the record. Each mode shares one read
 * batch and lookup, closed by endReads into out.error.
 */
#include "terminals/dl764.h"

#include "common/cp1252.h"
#include "common/dbread.h"
#include "common/numbers.h"
#include "orders/orderimport.h"
#include "terminals/layouts.h"
#include "terminals/scans.h"

namespace terminals::dl764 {

namespace imp = orders::import;

Acquired acquireNew(const platform::Database& db, const QList<QByteArray>& fileLines,
                    const std::function<void(int)>& progress) {
    Acquired out;
    dbread::Batch reads(db);
    imp::Lookup look(db);
    imp::Progress bar(fileLines.size(), progress);
    for (const QByteArray& line : fileLines) {
        const Dl764Record rec = readDl764(line);
        double quantity = num::val(rec.quantityText);
        // A quantity that reads as 0 orders one pack, for new orders only.
        if (quantity == 0) quantity = 1;
        const scans::Resolved r = scans::resolvePadded(look, dl764SoughtCode(rec.code));
        bar.advance();
        scans::lineOrPrint(look, r, quantity, out);
    }
    imp::endReads(reads, look, &out.error);
    return out;
}

Acquired acquireAdd(const platform::Database& db, const QList<QByteArray>& fileLines,
                    const std::function<void(int)>& progress) {
    Acquired out;
    dbread::Batch reads(db);
    imp::Lookup look(db);
    imp::Progress bar(fileLines.size(), progress);
    for (const QByteArray& line : fileLines) {
        const Dl764Record rec = readDl764(line);
        // Unlike acquireNew, a quantity of 0 is kept.
        const double quantity = num::val(rec.quantityText);
        const QString sought = dl764SoughtCode(rec.code);
        // A short code such as "12345678" gets five trailing blanks, and a padded long code
        // already fills the 13 characters.
        const QString eanrig = sought.leftJustified(13, ' ');
        bar.advance();
        if (const std::optional<orders::Article> a = look.articleByEan(sought)) {
            out.lines << imp::importLine(*a, eanrig, quantity);
            continue;
        }
        // The printed text is the record as read, fitted to kScanRecordWidth bytes and decoded
        // from cp1252.
        out.printed << cp1252::decode(fitted(line, kScanRecordWidth));
        out.lines << imp::unknownLine(eanrig, quantity);
    }
    imp::endReads(reads, look, &out.error);
    return out;
}

}  // namespace terminals::dl764
