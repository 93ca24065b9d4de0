// The "@" pattern, the mark table and the number texts of the rules.
#include "render/at_pattern.h"
#include "render/mark_symbol.h"
#include "render/numeric_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace hx {
namespace {

// Characters of the text fill the "@" places from the last one backwards, and a backslash makes
// the next pattern character a literal. Places left over become spaces while the literals stay, so
// "6" in "@\-@" gives " -6" and an empty text gives " - ".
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
    // Codes must match whole and untrimmed, so " 1", "11" and the full-width digit give no symbol.
    // Codes 5 and 6 share one symbol, as do 7 and 9, while 8 gives an empty text like an unknown
    // code.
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
    // Blank text is a value of 0, which callers must keep apart from nullopt, the answer for text
    // that is no plain number.
    EXPECT_EQ(ReadNumberBlankZero(""), 0.0);
    EXPECT_EQ(ReadNumberBlankZero("   "), 0.0);
    EXPECT_EQ(ReadNumberBlankZero(" 03 "), 3.0);
    EXPECT_EQ(ReadNumberBlankZero("-1.5"), -1.5);
    EXPECT_EQ(ReadNumberBlankZero("(1,3)2-4"), std::nullopt);
    // Exponents and names such as "inf" are refused although a general floating-point parser would
    // take them.
    EXPECT_EQ(ReadNumberBlankZero("1e3"), std::nullopt);
    EXPECT_EQ(ReadNumberBlankZero("inf"), std::nullopt);
    EXPECT_EQ(ReadNumberBlankZero("."), std::nullopt);
    EXPECT_EQ(ReadNumberBlankZero("1.2.3"), std::nullopt);
}

// A number reads as the nearest double, as the whole text read at once does, on either side of
// the 15 digits and 22 decimals one division reads exactly.
TEST(NumericText, ReadsTheNearestDouble)
{
    // The texts sit around the limits of exact reading: 9007199254740993 is 2^53 + 1, which no
    // double holds, so the nearest one has to be chosen.
    for (const char* text : {"0.1", "123.456", "00012.50", "999999999999999", "9999999999999999", "9007199254740993",
                             "0.30000000000000004", "1.0000000000000000000001", "0.0000000000000000000001",
                             "0.00000000000000000000001", "12345678901234567890123", "7.0e0", "-0", "-0.000"}) {
        SCOPED_TRACE(text);
        std::string_view digits = text;
        const bool negative = digits.front() == '-';
        digits.remove_prefix(negative ? 1 : 0);
        double expected = 0.0;
        // The fixed format stops at an "e", so for "7.0e0" the parser ends before the text does
        // and the expected answer becomes nullopt.
        if (std::from_chars(digits.data(), digits.data() + digits.size(), expected, std::chars_format::fixed).ptr
            != digits.data() + digits.size()) {
            EXPECT_EQ(ReadNumberBlankZero(text), std::nullopt);
            continue;
        }
        const std::optional<double> read = ReadNumberBlankZero(text);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, negative ? -expected : expected);
        // Zero and negative zero compare equal, so the sign of "-0" needs its own check.
        EXPECT_EQ(std::signbit(*read), negative);
    }
}

TEST(NumericText, Rounding)
{
    // Ties go to the even neighbour here: 54.5 falls to 54 while 55.5 rises to 56.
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
    // The range is lopsided: -2^63 is a valid 64-bit integer, but 2^63 is one past the largest and
    // is refused above.
    EXPECT_EQ(RoundHalfEven(-0x1p63), std::numeric_limits<long long>::min());
    // Doubles just below 2^63 lie 1024 apart, so this is the largest one that still fits.
    EXPECT_EQ(RoundHalfEven(0x1p63 - 1024), 0x7FFFFFFFFFFFFC00);
    EXPECT_EQ(FormatOneDecimal(12.34f), "12.3");
    // 1.25 is exact in binary, so this is a true tie; half-even would give "1.2".
    EXPECT_EQ(FormatOneDecimal(1.25), "1.3");
    // A negative value that rounds to zero loses its minus sign.
    EXPECT_EQ(FormatOneDecimal(-0.01), "0.0");
    EXPECT_EQ(NumberText(12.3), "12.3");
    EXPECT_EQ(NumberText(125), "125");
}

} // namespace
} // namespace hx
