/*
 * Checks how a number is read from a cell's shown text: outer blanks, yen signs, group commas and
 * a percent sign are passed over, and a text that is no plain number gives no value.
 */
#include "grid/decimal_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace hx {
namespace {

TEST(DecimalText, ReadsTheNumberAShownTextStandsFor)
{
    struct Case {
        const char* text;
        std::optional<double> number;
    };
    // Commas must part groups of three, so 1,234 reads but 1,23 does not.
    const Case cases[] = {
        {"304", 304},           {"09", 9},         {" 16 ", 16},         {"-3", -3},
        {"12.5", 12.5},         {".5", 0.5},       {"\u00A51,234", 1234}, {"\uFFE5980", 980},
        {"-\u00A51,235", -1235}, {"1,234,567", 1234567}, {"57.5%", 57.5},
        {"", std::nullopt},     {"   ", std::nullopt}, {"3-8", std::nullopt}, {"1:34.5", std::nullopt},
        {"1,23", std::nullopt}, {",123", std::nullopt}, {"12,3456", std::nullopt}, {"取消", std::nullopt},
        {".", std::nullopt},    {"\u00A5", std::nullopt}, {"1.2.3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadShownNumber(c.text), c.number);
    }
}

} // namespace
} // namespace hx
