/*
 * Turns C8000 data-file lines into order lines. walk parses each line, advances the progress bar,
 * puts lines without a code on the printed list as their trimmed text, and passes coded scans to a
 * callback. acquireNew resolves a code by exact EAN, then by the one EAN that contains it;
 * acquireAdd pads the code to 13 and hands it to addByPaddedCode. Both open a read batch and a
 * lookup, and finish with endReads, which gets got.error.
 */
#include "terminals/c8000.h"

#include "common/cp1252.h"
#include "common/dbread.h"
#include "orders/orderimport.h"
#include "terminals/layouts.h"

namespace terminals::c8000 {
namespace {

namespace imp = orders::import;

// The printed text of a line without code: what the terminal wrote, without the padding.
QString lineText(const C8000Scan& s) {
    // Only trailing blanks are removed; leading blanks stay in the printed text.
    QString t = cp1252::decode(s.text);
    while (!t.isEmpty() && t.back() == ' ') t.chop(1);
    return t;
}

template <class OnScan>
Acquired walk(const QList<QByteArray>& fileLines, const std::function<void(int)>& progress,
              OnScan onScan) {
    Acquired out;
    out.lines.reserve(fileLines.size());
    // The bar is sized by the file's line count and advances once per line, including lines
    // without a code.
    imp::Progress bar(fileLines.size(), progress);
    for (const QByteArray& raw : fileLines) {
        const C8000Scan s = readC8000Line(raw);
        bar.advance();
        if (!s.hasCode) {
            out.printed << lineText(s);
            continue;
        }
        onScan(s, out);
    }
    return out;
}

}  // namespace

Acquired acquireNew(const platform::Database& db, const QList<QByteArray>& fileLines,
                    const std::function<void(int)>& progress) {
    dbread::Batch reads(db);
    imp::Lookup look(db);
    Acquired got = walk(fileLines, progress, [&](const C8000Scan& s, Acquired& out) {
        // An 8-character code gets five zeros in front: "12345678" becomes "0000012345678"; any
        // other length is kept as is.
        const QString code = c8000NewOrderCode(s.code);
        // a code scanned in part names an article only when one EAN alone holds it
        QString ean = code;
        imp::Lookup::EanArticle found = look.byEan(ean);
        // A zero codare means the exact EAN search found nothing.
        if (!found.codare) {
            if (const std::optional<QString> sole = look.soleEanContaining(code)) {
                ean = *sole;
                found = look.byEan(ean);
            }
        }
        const std::optional<orders::Article>& a = found.article;
        if (!a) {
            out.printed << code;
            return;
        }
        // The line's EAN is the matched or sole EAN, cut or blank-padded to 13 characters.
        out.lines << imp::importLine(*a, ean.left(13).leftJustified(13, ' '), s.quantity);
    });
    imp::endReads(reads, look, &got.error);
    return got;
}

Acquired acquireAdd(const platform::Database& db, const QList<QByteArray>& fileLines,
                    const std::function<void(int)>& progress) {
    dbread::Batch reads(db);
    imp::Lookup look(db);
    Acquired got = walk(fileLines, progress, [&](const C8000Scan& s, Acquired& out) {
        const QString padded = paddedCode(s.code);
        // When addByPaddedCode reports false, the padded code is what gets printed.
        if (!addByPaddedCode(look, padded, s.quantity, out)) out.printed << padded;
    });
    imp::endReads(reads, look, &got.error);
    return got;
}

platform::PrintOutcome printNotFound(const QStringList& printed) {
    // 12 is passed on as the type size.
    return terminals::printNotFound(printed, 12);
}

}  // namespace terminals::c8000
