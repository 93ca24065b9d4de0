/*
 * Compares ShortestDecimal with std::to_chars in fixed notation, which serves as the reference for
 * the shortest text that reads back as the same double. Chosen edge values come first, then a
 * large number of random ones.
 */
#include "platform/shortest_decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace hx {
namespace {

// The general shortest form, as the standard library writes it.
std::string ToChars(double value)
{
    // Fixed notation writes out each place: the largest double has 309 digits, and 5e-324 takes
    // 326 characters.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

TEST(ShortestDecimal, WritesWhatToCharsWrites)
{
    // The list includes negative zero, a sum that needs 17 digits, values on both sides of 1e12,
    // and the extremes of the type.
    const double cases[] = {0.0, -0.0, 1, -3, 54.5, 0.05, 0.001, 0.0005, 0.1 + 0.2, 1.0 / 3, 200.0 / 3,
                            12.345, 99.95, 1234567.891, 999999999999.999, 999999999999.9995, 1e12, 1e12 + 0.5,
                            -1e12 - 0.25, 123456789012.5, 4503599627370496.5, 9.87654321e20, 5e-324, 1e-7,
                            std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
    for (double value : cases) {
        SCOPED_TRACE(ToChars(value));
        EXPECT_EQ(ShortestDecimal(value), ToChars(value));
    }
    EXPECT_EQ(ShortestDecimal(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(ShortestDecimal(std::nan("")), ToChars(std::nan("")));
}

// Values as the views make them: counts, tenths, rates and payouts divided out, large and small.
TEST(ShortestDecimal, AgreesWithToCharsOnManyValues)
{
    // A fixed seed repeats the same values on each run, so a failure can be found again.
    std::mt19937_64 random(20261220);
    std::uniform_int_distribution<long long> whole(-2'000'000'000'000LL, 2'000'000'000'000LL);
    std::uniform_int_distribution<int> scale(0, 6);
    for (int i = 0; i < 200000; ++i) {
        const double value = static_cast<double>(whole(random)) / std::pow(10.0, scale(random));
        // The divisor runs from 1 to 997 and is never 0; most of these quotients have no short
        // decimal form.
        const double rate = static_cast<double>(whole(random) % 100000) / static_cast<double>(1 + i % 997);
        for (double v : {value, rate, value / 7}) {
            ASSERT_EQ(ShortestDecimal(v), ToChars(v)) << ToChars(v);
        }
    }
}

} // namespace
} // namespace hx
