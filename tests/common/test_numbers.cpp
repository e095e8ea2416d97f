/*
 * Checks the num helpers under the it_IT default locale. They cover pattern formatting, reading a
 * leading number, two rounding modes, range-checked conversion to 16- and 32-bit integers, reading
 * typed numbers in the grouped form grids show, and whole-number fields with their Italian
 * refusals. The four-decimal fixed-point Currency is covered too. Most tests are tables of rows
 * under SCOPED_TRACE, so a failure names its row.
 */
#include <gtest/gtest.h>

#include <limits>

#include "common/numbers.h"

// The test program pins the default locale to it_IT: "." groups thousands, "," is the decimal
// point.

TEST(NumFormat, PatternsWithItalianSeparators) {
    struct Row {
        const char* name;
        double v;
        const char* pattern;
        const char* text;
    };
    // Rounding is half away from zero on the value as written. The doubles of 2.675 and 1.005 lie
    // just below the half, yet they must still round up. A pattern with no 0 before the point
    // drops a zero integer part, giving empty text for 0 and ",50" for 0.5. A negative that rounds
    // to zero prints without its sign.
    const Row rows[] = {
        {"three decimals grouped", 1234.5, "###,##0.000", "1.234,500"},
        {"two decimals grouped", 1234.5, "#,##0.00", "1.234,50"},
        {"millions grouped", 1234567.891, "#,###,##0.00", "1.234.567,89"},
        {"negative grouped", -1234.567, "#,###,##0.00", "-1.234,57"},
        {"half away at two decimals", 0.125, "0.00", "0,13"},
        {"binary 2.675 is a half", 2.675, "0.00", "2,68"},
        {"binary 1.005 is a half", 1.005, "0.00", "1,01"},
        {"negative half away", -2.5, "0", "-3"},
        {"whole half away", 2.5, "0", "3"},
        {"rounds into a new digit", 999.9996, "##0.000", "1000,000"},
        {"no grouping", 12345.678, "#####0.00", "12345,68"},
        {"small value two decimals", 5, "##0.00", "5,00"},
        {"zero pads", 42, "000000", "000042"},
        {"wider than the pattern keeps all digits", 1234567, "000000", "1234567"},
        {"five digit pad", 7, "00000", "00007"},
        {"percentage", 0.256, "#0%", "26%"},
        {"percentage half away", 0.125, "#0%", "13%"},
        {"percentage zero", 0, "#0%", "0%"},
        {"grouped count", 1234567, "###,###,###", "1.234.567"},
        {"no zero in pattern gives nothing for 0", 0, "###,###", ""},
        {"no zero rounds to nothing", 0.4, "###", ""},
        {"no zero before the point", 0.5, "#,###,###.00", ",50"},
        {"no zero before the point, zero value", 0, "#,###,###.00", ",00"},
        {"negative that rounds to zero has no sign", -0.001, "0.00", "0,00"},
        {"plain zero", 0, "0", "0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(num::format(r.v, QString::fromUtf8(r.pattern)), QString::fromUtf8(r.text));
    }
}

TEST(NumVal, LeadingNumberWithPointOnly) {
    struct Row {
        const char* text;
        double v;
    };
    // val reads the leading number, skipping blanks and tabs inside it. It takes one sign, the
    // point as the only decimal separator, and an exponent. A comma ends the number and a bare
    // trailing e is ignored. For example, " 12\t34 kg" gives 1234, "1,5" gives 1, "--3" gives 0,
    // and text with no leading number gives 0.
    const Row rows[] = {
        {"12abc", 12},
        {" 1 2", 12},
        {"1.5", 1.5},
        {"1,5", 1},
        {"abc", 0},
        {"-3", -3},
        {"- 3", -3},
        {"+7", 7},
        {"--3", 0},
        {"1e3", 1000},
        {"1e", 1},
        {"2.5E-1x", 0.25},
        {".5", 0.5},
        {"1.2.3", 1.2},
        {"", 0},
        {"000012345", 12345},
        {" 12\t34 kg", 1234},
        {"\xE2\x82\xAC"
         "5",
         0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_DOUBLE_EQ(num::val(QString::fromUtf8(r.text)), r.v);
    }
}

TEST(NumRound, HalvesToEvenAndHalvesAway) {
    struct Row {
        double v;
        int decimals;
        double even;
        double away;
    };
    // The two modes differ only on exact halves of the written decimal. For 0.125 at two decimals,
    // half-even gives 0.12 and half-away gives 0.13. For 0.135 both give 0.14, since the 3 rounds
    // up to an even 4. 1.005 counts as a half, giving 1.0 or 1.01, even though its double lies
    // below it.
    const Row rows[] = {
        {2.5, 0, 2, 3},
        {3.5, 0, 4, 4},
        {-2.5, 0, -2, -3},
        {0.5, 0, 0, 1},
        {0.125, 2, 0.12, 0.13},
        {0.135, 2, 0.14, 0.14},
        {2.675, 2, 2.68, 2.68},
        {1.005, 2, 1.0, 1.01},
        {1234.56785, 4, 1234.5678, 1234.5679},
        {1000.0 / 400, 0, 2, 3},
        {1000.0 / 6, 0, 167, 167},
        {0.0001234, 2, 0, 0},
        {0.1 + 0.2, 1, 0.3, 0.3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.v << " at " << r.decimals);
        EXPECT_DOUBLE_EQ(num::roundHalfEven(r.v, r.decimals), r.even);
        EXPECT_DOUBLE_EQ(num::roundHalfAway(r.v, r.decimals), r.away);
    }
}

TEST(NumWhole, OverflowIsReportedNotWrapped) {
    // toInt16 rounds halves to even before the range check. So 32766.5 gives 32766, -32768.5 gives
    // -32768, 2.5 gives 2, and NaN gives no value.
    EXPECT_EQ(num::toInt16(32767.0), std::optional<int16_t>(32767));
    EXPECT_EQ(num::toInt16(32768.0), std::nullopt);
    EXPECT_EQ(num::toInt16(32767.5), std::nullopt);  // rounds to 32768
    EXPECT_EQ(num::toInt16(32766.5), std::optional<int16_t>(32766));
    EXPECT_EQ(num::toInt16(-32768.5), std::optional<int16_t>(-32768));
    EXPECT_EQ(num::toInt16(-32769.0), std::nullopt);
    EXPECT_EQ(num::toInt16(2.5), std::optional<int16_t>(2));
    EXPECT_EQ(num::toInt16(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    // At the 32-bit edges, 2147483647.4 rounds down into range, 2147483648.0 is one past it, and
    // the minimum itself is taken.
    EXPECT_EQ(num::toInt32(2147483647.4), std::optional<int32_t>(2147483647));
    EXPECT_EQ(num::toInt32(2147483648.0), std::nullopt);
    EXPECT_EQ(num::toInt32(-2147483648.0),
              std::optional<int32_t>(std::numeric_limits<int32_t>::min()));
}

TEST(NumWhole, FromTextAndIsNumeric) {
    struct Row {
        const char* text;
        bool numeric;
        std::optional<int16_t> i16;
    };
    // isNumeric wants the whole text, blanks around it allowed, to be one number with a comma or a
    // point as its decimal separator. toInt16 of such text then rounds halves to even, so "3.5"
    // gives 4 and "2,5" gives 2. "40000" is numeric but outside 16 bits.
    const Row rows[] = {
        {"12", true, 12},
        {" -7 ", true, -7},
        {"2,5", true, 2},
        {"3.5", true, 4},
        {"1e3", true, 1000},
        {"40000", true, std::nullopt},
        {"", false, std::nullopt},
        {"abc", false, std::nullopt},
        {"12abc", false, std::nullopt},
        {"1.2.3", false, std::nullopt},
        {"1,5,", false, std::nullopt},
        {".", false, std::nullopt},
        {"-", false, std::nullopt},
        {"1e", false, std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(num::isNumeric(r.text), r.numeric);
        EXPECT_EQ(num::toInt16(QString(r.text)), r.i16);
    }
    EXPECT_EQ(num::toInt32(QString("40000")), std::optional<int32_t>(40000));
    EXPECT_EQ(num::toInt32(QString("3000000000")), std::nullopt);
}

// A typed number is read in the form a grid shows it, or as a plain number; a lone point stays the
// decimal point it always was.
TEST(NumTyped, ShownFormAndPlainNumbers) {
    struct Row {
        const char* text;
        std::optional<double> v;
        double val;  // typedVal: the same, or the leading number where the text is none
    };
    // A point followed by three digits and then a comma or another group is a thousands point. A
    // lone point with no comma stays the decimal point, so "1.234" is 1.234 but "1.234.567" is
    // 1234567. Misplaced groups such as "1.23,4" or "1234.567,8" make the text no number. typedVal
    // then falls back to the leading number read with the point as decimal, here 1.23 and
    // 1234.567.
    const Row rows[] = {
        {"9.999,999", 9999.999, 9999.999},
        {"1.234,567", 1234.567, 1234.567},
        {"1.234.567", 1234567, 1234567},
        {"-1.234,5", -1234.5, -1234.5},
        {" 12.345.678,25 ", 12345678.25, 12345678.25},
        {"1.234,", 1234, 1234},
        {"1.234", 1.234, 1.234},
        {"2.5", 2.5, 2.5},
        {"2,5", 2.5, 2.5},
        {"0,001", 0.001, 0.001},
        {"12abc", std::nullopt, 12},
        {"1e3", 1000, 1000},
        {"1.23,4", std::nullopt, 1.23},
        {"1.234.56", std::nullopt, 1.234},
        {"1234.567,8", std::nullopt, 1234.567},
        {"1.2345,6", std::nullopt, 1.2345},
        {"1.234.567.", std::nullopt, 1.234},
        {".234,5", std::nullopt, 0.234},
        {"1,2,3", std::nullopt, 1},
        {"tre", std::nullopt, 0},
        {"", std::nullopt, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(num::typedNumber(QString::fromUtf8(r.text)), r.v);
        EXPECT_DOUBLE_EQ(num::typedVal(QString::fromUtf8(r.text)), r.val);
    }
    EXPECT_EQ(num::typedInt32(QStringLiteral("1.234.567")), std::optional<int32_t>(1234567));
    EXPECT_EQ(num::typedInt16(QStringLiteral("1.234.567")), std::nullopt);         // out of range
    EXPECT_EQ(num::typedInt16(QStringLiteral("2.5")), std::optional<int16_t>(2));  // halves to even
    EXPECT_EQ(num::typedInt16(QStringLiteral("tre")), std::nullopt);
    // what every grid shows reads back as the same value
    for (double v : {1234.567, 0.001, 9999.999, -1234567.5, 12.0}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(num::typedNumber(num::shown(v, 3)), v);
        EXPECT_EQ(num::typedNumber(num::shown(v)), v);
    }
}

// A field of whole numbers reads a point as the thousands point (it holds no fraction), and refuses
// a fraction or a value it cannot hold, saying which.
TEST(NumTypedWhole, AWholeFieldTakesOnlyTheWholeNumbersItHolds) {
    const num::WholeRange month{1, 12};
    struct Row {
        const char* text;
        num::WholeRange range;
        std::optional<int64_t> v;
        const char* refusal;  // "" taken, "n" not a number, "w" no whole number of the range
    };
    // A point before three digits groups thousands, so "1.234" is 1234 and "32.768" is over the
    // 16-bit range. "1.5" is read as a fraction and refused as no whole number, like "12,5",
    // whereas a zero fraction such as "12,0" is taken. Text that is no number gets the
    // not-a-number message instead. Empty text gives neither a value nor a refusal.
    const Row rows[] = {
        {"1234", num::kInt16Range, 1234, ""},
        {"1.234", num::kInt16Range, 1234, ""},
        {" -1.234 ", num::kInt16Range, -1234, ""},
        {"1.234,00", num::kInt16Range, 1234, ""},
        {"12,0", num::kInt16Range, 12, ""},
        {"1.234.567", num::kInt32Range, 1234567, ""},
        {"32767", num::kInt16Range, 32767, ""},
        {"32768", num::kInt16Range, std::nullopt, "w"},
        {"32.768", num::kInt16Range, std::nullopt, "w"},
        {"1.234.567", num::kInt16Range, std::nullopt, "w"},
        {"12,5", num::kInt16Range, std::nullopt, "w"},
        {"1.5", num::kInt16Range, std::nullopt, "w"},
        {"1.234,5", num::kInt16Range, std::nullopt, "w"},
        {"12", month, 12, ""},
        {"13", month, std::nullopt, "w"},
        {"0", month, std::nullopt, "w"},
        {"tre", num::kInt16Range, std::nullopt, "n"},
        {"1.23,4", num::kInt16Range, std::nullopt, "n"},
        {"12abc", num::kInt16Range, std::nullopt, "n"},
        {"", num::kInt16Range, std::nullopt, ""},  // the field is emptied
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const QString text = QString::fromUtf8(r.text);
        EXPECT_EQ(num::typedWhole(text, r.range), r.v);
        const QString refusal = num::wholeRefusal(text, r.range);
        if (*r.refusal == 'n')
            EXPECT_EQ(refusal, num::notANumberMessage(text));
        else if (*r.refusal == 'w')
            EXPECT_EQ(refusal, num::wholeNumberMessage(text, r.range));
        else
            EXPECT_EQ(refusal, QString());
    }
    // The message shows the text as typed and both bounds with the locale's thousands point.
    EXPECT_EQ(
        num::wholeNumberMessage(QStringLiteral("12,5"), num::kInt16Range),
        QStringLiteral("Attenzione !!!   \"12,5\" non è un numero intero da -32.768 a 32.767."));
}

TEST(NumCurrency, FixedPointArithmetic) {
    using num::Currency;
    // conversions round halves to even at the fourth decimal
    EXPECT_EQ(Currency::fromDouble(1.23455).raw(), 12346);
    EXPECT_EQ(Currency::fromDouble(1.23445).raw(), 12344);
    EXPECT_EQ(Currency::fromDouble(-1.23455).raw(), -12346);
    // raw counts ten-thousandths. The double 0.1 + 0.2 lies slightly above 0.3, yet it still
    // converts to exactly raw 3000.
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).raw(), 3000);

    // ten additions of 0.1 are exactly 1, which doubles are not
    Currency sum;
    for (int i = 0; i < 10; ++i) sum += Currency::fromDouble(0.1);
    EXPECT_EQ(sum, Currency::fromDouble(1.0));
    EXPECT_EQ(sum.toDouble(), 1.0);

    const Currency price = Currency::fromDouble(8.55);
    // 8.55 is raw 85500, so three times it is 256500. Subtracting 10 gives -14500, that is -1.45.
    EXPECT_EQ((price * 3).raw(), 256500);
    EXPECT_EQ((price + Currency::fromDouble(1.45)).toDouble(), 10.0);
    EXPECT_EQ((price - Currency::fromDouble(10)).raw(), -14500);
    EXPECT_EQ((Currency::fromDouble(1.25) * 0.5).raw(), 6250);
    EXPECT_EQ((Currency::fromDouble(0.0003) * 0.5).raw(), 2);  // 1.5 ten-thousandths -> 2
    EXPECT_LT(Currency::fromDouble(1.9999), Currency::fromDouble(2));

    // past the range of a currency the value saturates instead of wrapping
    EXPECT_EQ(Currency::fromDouble(1e20).raw(), std::numeric_limits<int64_t>::max());
    // The negative limit is minus the maximum rather than the int64 minimum, so the range is
    // symmetric.
    EXPECT_EQ(Currency::fromDouble(-1e20).raw(), -std::numeric_limits<int64_t>::max());
}

// Past 15 significant digits a currency keeps every digit: its product, its rounding, its texts.
TEST(NumCurrency, ExactAtEveryValueItHolds) {
    using num::Currency;
    const Currency widest = Currency::fromRaw(9989998901100010);  // 998.999.890.110,001
    const Currency rate22 = Currency::fromRaw(2200);
    // times multiplies the two raw values exactly, then divides by 10000 with halves to even. For
    // raw 3 by raw 5000 the exact quotient is 1.5, which becomes 2. widest squared is past the
    // range and saturates to the maximum.
    const struct {
        Currency a, b;
        int64_t product;
    } products[] = {
        {widest, rate22, 2197799758242002},  // ...824,20022: past what 64 bits hold before
        {widest, Currency::fromRaw(500), 499499945055000},    // ...505,50005: half to even
        {widest, Currency::fromRaw(1500), 1498499835165002},  // ...516,50015: up
        {Currency::fromRaw(-widest.raw()), rate22, -2197799758242002},
        {Currency::fromRaw(1), Currency::fromRaw(5000), 0},  // 0,00005: half to even
        {Currency::fromRaw(3), Currency::fromRaw(5000), 2},
        {widest, Currency::fromRaw(widest.raw()), std::numeric_limits<int64_t>::max()},
    };
    for (const auto& p : products)
        EXPECT_EQ(p.a.times(p.b).raw(), p.product) << p.a.raw() << " " << p.b.raw();

    const Currency big = Currency::fromRaw(402497055725319397);  // 40.249.705.572.531,9397
    // str drops trailing zeros, keeps up to four decimals, and uses the comma with no grouping.
    // Zero is plain "0".
    EXPECT_EQ(num::str(big), "40249705572531,9397");
    EXPECT_EQ(num::str(Currency::fromRaw(-12000)), "-1,2");
    EXPECT_EQ(num::str(Currency::fromRaw(1)), "0,0001");
    EXPECT_EQ(num::str(Currency()), "0");
    // format works on the exact currency value. Raw -50 is -0.005 and moves away from zero to
    // -0,01. Raw -49 rounds to zero and is printed without a sign.
    EXPECT_EQ(num::format(big, "#,###,##0.00"), "40.249.705.572.531,94");
    EXPECT_EQ(num::format(Currency::fromRaw(-50), "#,###,##0.00"), "-0,01");  // halves away
    EXPECT_EQ(num::format(Currency::fromRaw(-49), "#,###,##0.00"), "0,00");
    EXPECT_EQ(num::format(Currency(), "###,###"), "");
    // roundHalfAway keeps the raw scale. For big, the 9397 ten-thousandths at two decimals become
    // 9400. Raw -12350 (-1.235) becomes -1.24, and raw 12349 at no decimals becomes 1.
    EXPECT_EQ(num::roundHalfAway(big, 2).raw(), 402497055725319400);
    EXPECT_EQ(num::roundHalfAway(Currency::fromRaw(-12350), 2).raw(), -12400);
    EXPECT_EQ(num::roundHalfAway(Currency::fromRaw(12349), 0).raw(), 10000);
}

TEST(NumStr, PlainTextOfANumber) {
    struct Row {
        double v;
        const char* text;
    };
    // str keeps up to 15 significant digits with the comma, so 1/3 shows 15 threes and 0.1 + 0.2
    // shows 0,3. 0.0001 stays plain, whereas 0.00001 and 1e20 switch to an exponent with a sign
    // and two digits.
    const Row rows[] = {
        {12.7, "12,7"},
        {-3, "-3"},
        {0, "0"},
        {0.1 + 0.2, "0,3"},
        {0.0001, "0,0001"},
        {0.00001, "1E-05"},
        {1e20, "1E+20"},
        {1234567.5, "1234567,5"},
        {1.0 / 3, "0,333333333333333"},
        {100, "100"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(num::str(r.v), QString(r.text));
    }
}
