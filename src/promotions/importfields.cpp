/*
 * Parses the digit-only fields of the import files and advances their progress counter.
 */
#include "promotions/importfields.h"

#include "common/numbers.h"

namespace promotions::importfields {

// Blanks anywhere are dropped, so " 1 2" gives 12; more than 18 digits is refused, keeping v
// within qint64.
std::optional<qint64> wholeNumber(const QString& field) {
    qint64 v = 0;
    int digits = 0;
    for (const QChar c : field) {
        if (c == ' ') continue;
        if (c < '0' || c > '9' || ++digits > 18) return std::nullopt;
        v = v * 10 + (c.unicode() - '0');
    }
    if (digits == 0) return std::nullopt;
    return v;
}

}  // namespace promotions::importfields

namespace promotions {

// With 3 lines, 6666.67 rounds to a step of 6667.
int progressStep(int lineCount) {
    return lineCount > 0 ? int(num::roundHalfEven(20000.0 / lineCount)) : 0;
}

int nextProgress(int counter, int step) {
    counter += step;
    return counter > 20000 ? 0 : counter;
}

}  // namespace promotions
