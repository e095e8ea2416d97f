// The wholesaler's dated EAN ("T") and price ("X") files, and the dated names its files go by.
#include <cmath>
#include <limits>

#include "downloads/wholesalerfiles.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace w = downloads::wholesaler;
    const QByteArray content = fuzz::bytes(data, size);
    const int lines = int(records::splitLines(content).size());
    const auto eans = w::readEanFile(content);
    FUZZ_CHECK(eans.lines == lines && eans.records.size() <= lines);
    for (const w::EanLine& e : eans.records) FUZZ_CHECK(e.ean.size() >= 13);
    const auto prices = w::readPriceFile(content);
    FUZZ_CHECK(prices.lines == lines && prices.records.size() <= lines);
    for (const w::PriceLine& p : prices.records) {
        // a price past what a currency holds would be stored saturated, a wrong price
        FUZZ_CHECK(std::abs(p.przart.raw()) < std::numeric_limits<qint64>::max());
        FUZZ_CHECK(std::isfinite(p.przpub));
    }
    // the first line as a file name of the server's folder
    const QString name = QString::fromLatin1(content.left(content.indexOf('\n')));
    const bool dated = w::isDatedName(name);
    for (const char letter : w::kFetchOrder) {
        const QDate day = w::dayOfLocalName(letter, name);
        FUZZ_CHECK(!day.isValid() || dated);
        if (day.isValid())
            FUZZ_CHECK(w::localName(letter, day).compare(name, Qt::CaseInsensitive) == 0);
    }
    return 0;
}
