/*
 * Checks a Value's two conversions against tables of cases: to text, and to a number that is
 * absent unless the whole value reads as one.
 */
#include "db/access.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace hx::db {
namespace {

// Numbers print without an exponent, so 1e20 gives all 21 digits, and 3.0 drops its fraction; text
// passes through unchanged, full-width digits included.
TEST(ValueTest, TextFormIsThePlainDecimalForm)
{
    const struct {
        Value value;
        const char* text;
    } cases[] = {
        {Value(), ""},
        {Value(std::int64_t{1234567890123}), "1234567890123"},
        {Value(-12), "-12"},
        {Value(54.5), "54.5"},
        {Value(0.1), "0.1"},
        {Value(3.0), "3"},
        {Value(1e20), "100000000000000000000"},
        {Value(1e-7), "0.0000001"},
        {Value("５４．５"), "５４．５"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.ToText(), c.text);
    }
}

// Outer spaces and one leading sign are accepted; null, empty text and full-width digits give
// nullopt, not zero.
TEST(ValueTest, ToNumberReadsOnlyWholeDecimalNumbers)
{
    const struct {
        Value value;
        std::optional<double> number;
    } cases[] = {
        {Value(), std::nullopt},
        {Value(7), 7.0},
        {Value(54.5), 54.5},
        {Value(" 12.5 "), 12.5},
        {Value("-3"), -3.0},
        {Value("+2"), 2.0},
        {Value(".5"), 0.5},
        {Value(""), std::nullopt},
        {Value("12a"), std::nullopt},
        {Value("inf"), std::nullopt},
        {Value("--1"), std::nullopt},
        {Value("１２"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.ToText());
        EXPECT_EQ(c.value.ToNumber(), c.number);
    }
}

} // namespace
} // namespace hx::db
