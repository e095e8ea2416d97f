// The promotion article file ("promolirta.txt"): one record a line.
#include <cmath>

#include "downloads/promotionarticles.h"
#include "fuzz.h"

// Fuzzes the promotion article reader. Every input line must become one record, with the EAN and
// VAT fields at their exact widths and the text fields within theirs. Any price must be finite,
// and loadable() must run on each record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray content = fuzz::bytes(data, size);
    const QList<downloads::PromotionArticle> read = downloads::readPromotionArticles(content);
    FUZZ_CHECK(read.size() == records::splitLines(content).size());
    for (const downloads::PromotionArticle& a : read) {
        FUZZ_CHECK(a.ean.size() == 13 && a.iva.size() == 2);
        FUZZ_CHECK(a.desart.size() <= 30 && a.imbart.size() <= 4 && a.umart.size() <= 2);
        FUZZ_CHECK(!a.price || std::isfinite(*a.price));
        a.loadable();
    }
    return 0;
}
