// The 40-byte scan files of the PDT3100, METEOR EACQ, DATALOGIC WCE and Quelba terminals, read by
// every layout a new order or an addition to the last order uses, and the codes made of them.
#include <cmath>

#include "fuzz.h"
#include "terminals/layouts.h"

namespace {

void checkCode(const QString& code) {
    const QString padded = terminals::paddedCode(code);
    FUZZ_CHECK(padded.size() == 13);
    const QString stripped = terminals::strippedCode(padded);
    FUZZ_CHECK(stripped.size() <= 13);
    // a weighed label "2-12345.." names article -12345, as Val reads it: no article has that code
    terminals::internalCode(stripped);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using terminals::ScanModel;
    const records::Layout* layouts[] = {
        &terminals::pdt3100Layout(),
        &terminals::eacqLayout(),
        &terminals::wceLayout(),
        &terminals::quelbaLayout(),
        &terminals::additionLayout(ScanModel::Wce),
    };
    for (const QByteArray& line : records::splitLines(fuzz::bytes(data, size))) {
        for (const records::Layout* layout : layouts) {
            const terminals::Scan s = terminals::readScan(*layout, line);
            FUZZ_CHECK(s.code.size() == layout->at(0).width);
            FUZZ_CHECK(std::isfinite(s.quantity));
            checkCode(s.code);
        }
        const terminals::Scan wce = terminals::readScan(terminals::wceLayout(), line);
        const QString code = terminals::wceCode(wce.code);
        FUZZ_CHECK(code.size() == 7 || code.size() == 12);
    }
    return 0;
}
