#pragma once
// Reading the number fields of the promotion files.
#include <QString>
#include <optional>

namespace promotions::importfields {

// The number a field of digits holds, blanks anywhere ignored; nothing when it is empty or holds
// anything else (a sign, a separator, a letter).
std::optional<qint64> wholeNumber(const QString& field);

}  // namespace promotions::importfields
