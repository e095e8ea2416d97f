#pragma once
// What a recorded print page puts outside its printable area.
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/printer.h"

namespace testing_go {

// The printable area of a portrait page, in twips.
inline constexpr double kPrintableW = platform::kA4WidthTwips - 2 * platform::kPrinterMarginTwips;
inline constexpr double kPrintableH = platform::kA4HeightTwips - 2 * platform::kPrinterMarginTwips;

// A text whose inked part (its trailing blanks aside) or a line or box that reaches outside the
// printable area of an A4 page in the page's orientation, one description each.
QStringList outsideThePage(const platform::PrintPage& page);
// Success when every page of `doc` keeps what it prints inside its printable area.
testing::AssertionResult insideThePages(const platform::PrintDocument& doc);

}  // namespace testing_go
