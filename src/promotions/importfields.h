#pragma once
// What the promotion-file imports share: reading their number fields, and the step of their
// progress bar.
#include <QString>
#include <optional>

namespace promotions::importfields {

// The number a field of digits holds, blanks anywhere ignored; nothing when it is empty or holds
// anything else (a sign, a separator, a letter).
std::optional<qint64> wholeNumber(const QString& field);

}  // namespace promotions::importfields

namespace promotions {

// The step of each imported line on the imports' 20000 bar: 20000 / lines of the file, halves to
// even; 0 for an empty file. The counter goes back to 0 when it passes 20000.
int progressStep(int lineCount);
int nextProgress(int counter, int step);

}  // namespace promotions
