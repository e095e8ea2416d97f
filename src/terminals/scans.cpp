/*
 * Turns the records of a terminal's scan file into order lines. Each acquisition opens a batch of
 * reads and one Lookup, reads every record by its layout and resolves its code to an article. For
 * a new order, lineOrPrint then either appends the article's line or keeps the shown code for the
 * printed list; an addition passes each code to addByPaddedCode instead. The bar moves once per
 * record, and endReads closes the batch after the loop, setting out.error when a read failed.
 */
#include "terminals/scans.h"

#include "common/dbread.h"

namespace terminals::scans {
namespace imp = orders::import;

void lineOrPrint(imp::Lookup& look, const Resolved& r, double quantity, Acquired& out) {
    // A code that leads nowhere has codart 0. When the EAN search already read the article, it is
    // used without a second read. A code whose article row is absent also gives nothing, so it is
    // printed.
    const std::optional<orders::Article> a = r.codart == 0 ? std::nullopt
                                             : r.article   ? r.article
                                                           : look.articleByCode(r.codart);
    if (a)
        out.lines << imp::importLine(*a, r.eanrig, quantity);
    else
        out.printed << r.shown;
}

Resolved resolveCode(imp::Lookup& look, const QString& codeText) {
    return resolvePadded(look, paddedCode(codeText));
}

Resolved resolvePadded(imp::Lookup& look, const QString& padded) {
    Resolved r;
    r.shown = padded;
    // A non-zero result is taken as the article code itself, and the EAN search is skipped; zero
    // falls through to that search.
    if (const qint32 internal = internalCode(strippedCode(r.shown))) {
        r.codart = internal;
        if (const std::optional<QString> ean = look.firstEanOf(internal)) {
            // The article's first EAN, cut or blank-padded to exactly 13 characters, becomes both
            // the printed text and the line's EAN. Without an EAN, shown stays the padded code and
            // eanrig stays 13 blanks.
            r.shown = ean->left(13).leftJustified(13, ' ');
            r.eanrig = r.shown;
        }
        return r;
    }
    // The padded code is sought as an EAN exactly as given. A hit keeps the article the search
    // read, so lineOrPrint does not look it up again.
    if (imp::Lookup::EanArticle found = look.byEan(r.shown); found.codare) {
        r.codart = *found.codare;
        r.eanrig = r.shown.leftJustified(13, ' ');
        r.article = std::move(found.article);
    }
    return r;
}

Acquired acquireNew(const platform::Database& db, const records::Layout& layout,
                    const QList<QByteArray>& fileLines, const std::function<void(int)>& progress) {
    Acquired out;
    out.lines.reserve(fileLines.size());
    dbread::Batch reads(db);
    imp::Lookup look(db);
    imp::Progress bar(fileLines.size(), progress);
    for (const QByteArray& line : fileLines) {
        const Scan s = readScan(layout, line);
        const Resolved r = resolveCode(look, s.code);
        bar.advance();
        lineOrPrint(look, r, s.quantity, out);
    }
    // Runs after the loop, so a read that failed on any record leaves out.error set and the caller
    // writes nothing.
    imp::endReads(reads, look, &out.error);
    return out;
}

Acquired acquireNewWce(const platform::Database& db, const QList<QByteArray>& fileLines,
                       const std::function<void(int)>& progress) {
    Acquired out;
    out.lines.reserve(fileLines.size());
    QList<Scan> scans;
    QStringList codes;
    // Every code is gathered before any line is built, because FirstEanContaining is given the
    // whole list of codes when it is made.
    for (const QByteArray& line : fileLines) {
        Scan s = readScan(wceLayout(), line);
        s.code = wceCode(s.code);
        codes << s.code;
        scans << s;
    }
    dbread::Batch reads(db);
    const imp::FirstEanContaining containing(db, codes);
    // A failed search returns at once with no lines.
    if (!containing.error().isEmpty()) {
        out.error = containing.error();
        return out;
    }
    imp::Lookup look(db);
    imp::Progress bar(scans.size(), progress);
    for (const Scan& s : scans) {
        Resolved r;
        r.shown = s.code;
        // A code with no match, or a match whose EAN has no article code, keeps codart 0 and is
        // printed as it was read.
        if (const auto found = containing.find(s.code); found && found->codare) {
            r.codart = *found->codare;
            r.eanrig = found->ean.left(13).leftJustified(13, ' ');
        }
        bar.advance();
        lineOrPrint(look, r, s.quantity, out);
    }
    imp::endReads(reads, look, &out.error);
    return out;
}

Acquired acquireAdd(const platform::Database& db, ScanModel m, const QList<QByteArray>& fileLines,
                    const std::function<void(int)>& progress) {
    Acquired out;
    out.lines.reserve(fileLines.size());
    dbread::Batch reads(db);
    imp::Lookup look(db);
    imp::Progress bar(fileLines.size(), progress);
    for (const QByteArray& line : fileLines) {
        const Scan s = readScan(additionLayout(m), line);
        bar.advance();
        // An unknown code becomes the unknown-article line inside addByPaddedCode, so out.printed
        // stays empty here.
        addByPaddedCode(look, paddedCode(s.code), s.quantity, out);
    }
    imp::endReads(reads, look, &out.error);
    return out;
}

}  // namespace terminals::scans
