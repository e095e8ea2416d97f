// The wholesaler's offers file ("O"): its "V" lines.
#include "downloads/offers.h"

#include <cmath>

#include "fuzz.h"
#include "promotions/importfields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray content = fuzz::bytes(data, size);
    const downloads::offers::OfferFile f = downloads::offers::readOfferFile(content);
    // The file reports every line it split, and at most that many become offers.
    FUZZ_CHECK(f.lines == records::splitLines(content).size());
    FUZZ_CHECK(f.offers.size() <= f.lines);
    FUZZ_CHECK(promotions::progressStep(f.lines) >= 0);
    for (const downloads::offers::OfferLine& o : f.offers) {
        // Each offer keeps a nine-character code, a non-negative article code and a finite cost
        // and price.
        FUZZ_CHECK(o.code.size() == 9 && o.codart >= 0);
        FUZZ_CHECK(std::isfinite(o.cost) && std::isfinite(o.price));
        // The margin is worked out with a VAT of "22" for any price and cost, zero cost included,
        // and its result is not checked.
        downloads::offers::margin(o.price, o.cost, QStringLiteral("22"));
    }
    return 0;
}
