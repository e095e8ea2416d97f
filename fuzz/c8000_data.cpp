// The C8000 terminal's data file: "code,packs" a line.
#include "fuzz.h"
#include "terminals/layouts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const QByteArray& line : records::splitLines(fuzz::bytes(data, size))) {
        const terminals::C8000Scan s = terminals::readC8000Line(line);
        // Every line comes back at the fixed C8000 width, with a quantity of at most five digits
        // of either sign, whatever the line holds.
        FUZZ_CHECK(s.text.size() == terminals::kC8000LineWidth);
        FUZZ_CHECK(s.quantity >= -99999 && s.quantity <= 99999);
        if (!s.hasCode) continue;
        // A code found on the line is shorter than the line, and it always pads to thirteen
        // characters.
        FUZZ_CHECK(s.code.size() < terminals::kC8000LineWidth);
        FUZZ_CHECK(terminals::paddedCode(s.code).size() == 13);
        const QString code = terminals::c8000NewOrderCode(s.code);
        // The new-order code turns an eight-character code into thirteen characters and keeps
        // every other length as read.
        FUZZ_CHECK(code.size() == (s.code.size() == 8 ? 13 : s.code.size()));
    }
    return 0;
}
