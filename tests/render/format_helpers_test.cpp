// The "@" pattern, the mark table and the number texts of the rules.
#include "render/at_pattern.h"
#include "render/mark_symbol.h"
#include "render/numeric_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hx {
namespace {

TEST(AtPattern, FillsFromTheRight)
{
    struct Case {
        const char* text;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"36", "@\\-@", "3-6"},
        {"6", "@\\-@", " -6"},
        {"", "@\\-@", " - "},
        {"1234", "@\\:@@\\.@", "1:23.4"},
        {"123", "@\\:@@\\.@", " :12.3"},
        {"0305", "@@\\-@@", "03-05"},
        {"010203", "@@\\-@@\\-@@", "01-02-03"},
        {"12345", "@\\:@@\\.@", "12:34.5"},   // characters beyond the places stand before them
        {"２０", "@\\-@", "２-０"},            // whole characters, not bytes
        {"20240101", "@@@@\\/@@\\/@@", "2024/01/01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatAtPattern(c.text, c.pattern), c.expected) << c.text << " " << c.pattern;
}

TEST(MarkSymbol, ByCode)
{
    struct Case {
        const char* code;
        const char* symbol;
    } cases[] = {{"1", "◎"}, {"2", "○"}, {"3", "▲"}, {"4", "注"}, {"5", "△"}, {"6", "△"}, {"7", "☆"},
                 {"9", "☆"}, {"8", ""},  {"", ""},   {"0", ""},  {" 1", ""}, {"11", ""}, {"１", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(MarkSymbol(c.code), c.symbol) << "[" << c.code << "]";
}

TEST(NumericText, ReadsPlainNumbersAndBlankAsZero)
{
    EXPECT_EQ(ReadNumberBlankZero(""), 0.0);
    EXPECT_EQ(ReadNumberBlankZero("   "), 0.0);
    EXPECT_EQ(ReadNumberBlankZero(" 03 "), 3.0);
    EXPECT_EQ(ReadNumberBlankZero("-1.5"), -1.5);
    EXPECT_EQ(ReadNumberBlankZero("(1,3)2-4"), std::nullopt);
    EXPECT_EQ(ReadNumberBlankZero("1e3"), std::nullopt);
    EXPECT_EQ(ReadNumberBlankZero("inf"), std::nullopt);
    EXPECT_EQ(ReadNumberBlankZero("."), std::nullopt);
    EXPECT_EQ(ReadNumberBlankZero("1.2.3"), std::nullopt);
}

TEST(NumericText, Rounding)
{
    EXPECT_EQ(RoundHalfEven(54.5), 54);
    EXPECT_EQ(RoundHalfEven(55.5), 56);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(54.51), 55);
    EXPECT_EQ(RoundHalfAway(-2.5), -3);
    // Beyond a 64-bit integer there is no whole number to give.
    for (const double huge : {1e20, -1e20, 0x1p63, -0x1p64, HUGE_VAL, std::nan("")}) {
        SCOPED_TRACE(huge);
        EXPECT_EQ(RoundHalfEven(huge), std::nullopt);
        EXPECT_EQ(RoundHalfAway(huge), std::nullopt);
    }
    EXPECT_EQ(RoundHalfEven(-0x1p63), std::numeric_limits<long long>::min());
    EXPECT_EQ(RoundHalfEven(0x1p63 - 1024), 0x7FFFFFFFFFFFFC00);
    EXPECT_EQ(FormatOneDecimal(12.34f), "12.3");
    EXPECT_EQ(FormatOneDecimal(1.25), "1.3");
    EXPECT_EQ(FormatOneDecimal(-0.01), "0.0");
    EXPECT_EQ(NumberText(12.3), "12.3");
    EXPECT_EQ(NumberText(125), "125");
}

} // namespace
} // namespace hx
