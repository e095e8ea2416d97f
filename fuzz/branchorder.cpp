// Another store's order file: an order, or a refusal that names a line of the file.
#include "transmission/branchorder.h"

#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray content = fuzz::bytes(data, size);
    // The lines are counted as the readers split them, so that every line a record or a refusal
    // names can be checked against the file's own length.
    const int lines = int(records::splitLines(content).size());
    QString error;
    const auto order = transmission::readBranchOrder(content, 2024, &error);
    if (order) {
        FUZZ_CHECK(order->dataor.isValid());
        FUZZ_CHECK(order->cliente >= 0 && order->codsede >= 0);
        // An order read from the file holds one line fewer than its record count, and each of its
        // lines keeps a 1-based position inside the file.
        FUZZ_CHECK(order->lines.size() == order->records - 1);
        for (const transmission::BranchLine& l : order->lines) {
            FUZZ_CHECK(l.fileLine >= 1 && l.fileLine <= lines);
            FUZZ_CHECK(l.packs >= 0 && l.codart >= 0);
        }
    } else {
        // namedLine gives 0 when no "riga " prefix is found, so a refusal passes only as the
        // empty-file message or by naming a line within the file.
        const int named = fuzz::namedLine(error);
        FUZZ_CHECK(error == QStringLiteral("il file è vuoto") || (named >= 1 && named <= lines));
    }
    return 0;
}
