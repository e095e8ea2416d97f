// The purchasing cooperative's article files (63 and 56 characters) and its EAN file (49), and the
// printed line of a terminal variation record.
#include "articles/cooperative.h"

#include "articles/articleprints.h"
#include "fuzz.h"

namespace {

// A field read as a whole number either fails to read or is never negative.
void checkNumber(const QString& field) {
    const auto n = cooperative::wholeField(field);
    FUZZ_CHECK(!n || *n >= 0);
}

// Every field of an article record keeps its fixed width whatever the line holds. The two article
// layouts differ only in the code's width, given as codeWidth.
void checkArticle(const cooperative::ArticleRecord& a, int codeWidth) {
    FUZZ_CHECK(a.code.size() == codeWidth && a.description.size() == 30);
    FUZZ_CHECK(a.unit.size() == 2 && a.pack.size() == 3 && a.vat.size() == 2);
    FUZZ_CHECK(a.price.size() == 7);
    for (const QString& f : {a.code, a.pack, a.vat, a.price}) checkNumber(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each line is read through every layout, whatever its length. Short, long or stray lines must
    // still give fixed-width fields, a thirteen-character EAN and a 130-character printed
    // variation line.
    for (const QByteArray& line : records::splitLines(fuzz::bytes(data, size))) {
        const cooperative::ArticleRecord a = cooperative::readArticle(line);
        checkArticle(a, 6);
        FUZZ_CHECK(a.ean.size() == 13);
        checkArticle(cooperative::readArticleNoEan(line), 7);
        const cooperative::EanRecord e = cooperative::readEan(line);
        FUZZ_CHECK(e.ean.size() == 13 && e.description.size() == 30);
        FUZZ_CHECK(articleprints::variationLine(line).size() == 130);
    }
    return 0;
}
