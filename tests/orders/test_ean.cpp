// The barcode texts of an EAN: check digit written back, characters of the barcode font.
#include <gtest/gtest.h>

#include "orders/ean.h"

namespace {

// Each case gives the routine its code in a QString the routine may rewrite. after checks what was
// written back, and text checks the returned barcode text. A code that already has its length or
// holds a blank, sign or letter gives empty text and stays unchanged.
TEST(Ean, CheckDigitAndBarcodeTextOrTheCodeLeftAlone) {
    struct Case {
        const char* what;
        // The routine takes a non-const reference because it writes the check digit into the code.
        QString (*routine)(QString&);
        QString before, after, text;
    };
    const Case cases[] = {
        {"ean13 worked example", orders::ean13, "400638133393", "4006381333931", "4AKGDSL*dddjdb+"},
        {"ean13 leading zero: all set A", orders::ean13, "012345678901", "0123456789012",
         "0BCDEFG*hijabc+"},
        {"ean8 worked example", orders::ean8, "9638507", "96385074", ":JGDI*fahe+"},
        {"ean8 sum ending in 0", orders::ean8, "0000000", "00000000", ":AAAA*aaaa+"},
        {"ean13 with its check digit already", orders::ean13, "4006381333931", "4006381333931", ""},
        {"ean8 with its check digit already", orders::ean8, "96385074", "96385074", ""},
        {"ean13 with a blank", orders::ean13, "40063813339 ", "40063813339 ", ""},
        {"ean8 with a leading blank", orders::ean8, " 963850", " 963850", ""},
        {"ean8 with a sign", orders::ean8, "-000005", "-000005", ""},
        {"ean13 with a letter", orders::ean13, "4006381333A3", "4006381333A3", ""},
        {"ean13 of the empty code", orders::ean13, "", "", ""},
        {"ean8 of the empty code", orders::ean8, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString code = c.before;
        EXPECT_EQ(c.routine(code), c.text);
        EXPECT_EQ(code, c.after);
    }
}

// ean8 turns the 7 characters into 8 and returns 11 characters of text. ean13 then gets 8
// characters, not 12, and returns nothing.
TEST(Ean, Ean8ThenEan13OnOneCodeGivesTheSecondNothing) {
    QString code = "2001234";
    EXPECT_EQ(orders::ean8(code).size(), 11);
    EXPECT_EQ(code.size(), 8);
    EXPECT_EQ(orders::ean13(code), "");
}

}  // namespace
