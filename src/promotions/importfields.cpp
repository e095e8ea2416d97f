#include "promotions/importfields.h"

namespace promotions::importfields {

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
