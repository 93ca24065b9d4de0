/*
 * Checks the conversions between the stored form of a day, eight digits, and its date text.
 * ToSlashed goes from digits to text, ToDigits goes back and gives no value for text that is not a
 * real day, and IsDayDigits tests the stored form itself.
 */
#include "views/day_forms.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

TEST(DayForms, ToSlashedPutsSlashesAfterYearAndMonth)
{
    EXPECT_EQ(ToSlashed("20261220"), "2026/12/20");
    EXPECT_EQ(ToSlashed("20260105"), "2026/01/05");
    EXPECT_EQ(ToSlashed(""), "");
}

TEST(DayForms, ToDigitsReadsDates)
{
    struct Case {
        const char* text;
        std::optional<std::string> digits;
    };
    // Single-digit months and days are padded, so "2026/1/5" gives "20260105". The last case means
    // that ToDigits cannot be applied twice: it rejects its own output.
    const Case cases[] = {
        {"2026/12/20", "20261220"},
        {"2026/1/5", "20260105"},
        {"2026-12-20", "20261220"},
        {"2026年1月5日", "20260105"},
        {" 2026/12/20 ", "20261220"},
        {"2024/2/29", "20240229"},       // leap year
        {"2026/02/29", std::nullopt},    // not a leap year
        {"1900/2/29", std::nullopt},     // century without leap day
        {"2000/2/29", "20000229"},
        {"2026/13/01", std::nullopt},
        {"2026/12/32", std::nullopt},
        {"2026/0/10", std::nullopt},
        {"2026/12/20x", std::nullopt},
        {"2026/12", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"20261220", std::nullopt},      // the stored form is not a date text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToDigits(c.text), c.digits);
    }
}

// Both the form and the calendar count: seven digits, a letter in eighth place and 29 February
// 2026 all fail.
TEST(DayForms, IsDayDigitsAcceptsOnlyRealDays)
{
    EXPECT_TRUE(IsDayDigits("20261220"));
    EXPECT_TRUE(IsDayDigits("20240229"));
    EXPECT_FALSE(IsDayDigits("20260229"));
    EXPECT_FALSE(IsDayDigits("20261301"));
    EXPECT_FALSE(IsDayDigits("2026122"));
    EXPECT_FALSE(IsDayDigits("2026/12/20"));
    EXPECT_FALSE(IsDayDigits("2026122a"));
}

} // namespace
} // namespace hx
