#pragma once
// What a recorded print page puts outside its printable area.
#include <QStringList>

#include "platform/printer.h"

namespace testing_go {

// A text whose inked part (its trailing blanks aside) or a line or box that reaches outside the
// printable area of an A4 page in the page's orientation, one description each.
QStringList outsideThePage(const platform::PrintPage& page);

}  // namespace testing_go
