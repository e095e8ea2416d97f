// The METEOR terminal's returned file (dati1.dat) in both of its layouts, and its acquisition file
// (EACQ.DAT) as the orders read its code.
#include <cmath>

#include "fuzz.h"
#include "terminals/layouts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const QByteArray& line : records::splitLines(fuzz::bytes(data, size))) {
        for (const qint32 codfat : {terminals::kMeteorArticleStore, 123}) {
            const terminals::MeteorReturn r = terminals::readDati1(codfat, line);
            FUZZ_CHECK(r.ean.size() == 13 && r.code.size() == 6);
            FUZZ_CHECK(std::isfinite(r.quantity));
            FUZZ_CHECK(terminals::meteorShortCode(r.ean).size() >= 6);
            const auto code = terminals::meteorCodeNumber(r.code);
            FUZZ_CHECK(!code || (*code >= 0 && *code <= 999999));
        }
        const terminals::Scan eacq = terminals::readScan(terminals::eacqLayout(), line);
        const qint32 codart = terminals::eacqArticleCode(eacq.code);
        FUZZ_CHECK(codart >= 0);
    }
    return 0;
}
