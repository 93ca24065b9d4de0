/*
 * Checks how days pass between the stored form of eight digits, the slashed form and the form with
 * a weekday. FromDigits takes only the stored form and Parse only date texts, and both return an
 * empty optional for a day that doesn't exist. The weekday tests go from a Day to the shown text
 * and back to the slashed text.
 */
#include "platform/day.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

TEST(Day, ToSlashedPutsSlashesAfterYearAndMonth)
{
    EXPECT_EQ(ToSlashed("20261220"), "2026/12/20");
    EXPECT_EQ(ToSlashed("20260105"), "2026/01/05");
    EXPECT_EQ(ToSlashed(""), "");
    EXPECT_EQ(Day::FromDigits("20261220")->slashed(), "2026/12/20");
}

TEST(Day, ParseReadsDates)
{
    struct Case {
        const char* text;
        std::optional<std::string> digits;
    };
    // Month and day may have one digit, and blanks around the date are ignored, but all three
    // parts are needed and nothing may follow them.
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
        {"2023/02/29", std::nullopt},
        {"2026/12/", std::nullopt},
        {"１２３", std::nullopt},
        {"2026/12", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"20261220", std::nullopt},      // the stored form is not a date text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto day = Day::Parse(c.text);
        // Turns the optional day into optional digits, so that a refused text compares equal to
        // nullopt.
        EXPECT_EQ(day ? std::optional(day->digits()) : std::nullopt, c.digits);
    }
}

TEST(Day, FromDigitsAcceptsOnlyRealDays)
{
    for (const char* day : {"20261220", "20240229", "00010101", "99991231"}) {
        SCOPED_TRACE(day);
        ASSERT_TRUE(Day::FromDigits(day));
        EXPECT_EQ(Day::FromDigits(day)->digits(), day);
    }
    // Year 0 is refused although year 1 is accepted above. Full-width digits don't count as
    // digits.
    for (const char* notADay : {"20260229", "20261301", "20261232", "00000101", "2026122", "202612201", "2026/12/20",
                                "2026122a", " 20261220", "", "１２３４５６７８"}) {
        SCOPED_TRACE(notADay);
        EXPECT_FALSE(Day::FromDigits(notADay));
    }
}

TEST(Day, TheDateListShowsTheWeekdayAndItsTextGoesBackToTheStoredForm)
{
    // Weekdays run from 0 for Sunday to 6 for Saturday.
    const struct {
        const char* digits;
        int weekday;
        const char* shown;
    } days[] = {
        {"20261219", 6, "2026/12/19 (土)"}, {"20261220", 0, "2026/12/20 (日)"}, {"20261221", 1, "2026/12/21 (月)"},
        {"20240229", 4, "2024/02/29 (木)"}, {"20000101", 6, "2000/01/01 (土)"}, {"19000301", 4, "1900/03/01 (木)"},
        {"00010101", 1, "0001/01/01 (月)"},
    };
    for (const auto& d : days) {
        SCOPED_TRACE(d.digits);
        const Day day = *Day::FromDigits(d.digits);
        EXPECT_EQ(Weekday(day), d.weekday);
        EXPECT_EQ(WithWeekday(day), d.shown);
        EXPECT_EQ(WithoutWeekday(d.shown), day.slashed());
    }
    // Anything but the shown form of a day with its own weekday is left as it is.
    for (const char* text : {"2026/12/20", "2026/12/20 (月)", "2026-12-20 (日)", "2026/12/20(日)", "2026/12/20 （日）",
                             "abc (日)", "2026/13/20 (日)", "", " (日)", "2026/12/20 (日"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(WithoutWeekday(text), text);
    }
}

} // namespace
} // namespace hx
