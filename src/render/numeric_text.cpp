#include "render/numeric_text.h"

#include "grid/decimal_text.h"
#include "platform/shortest_decimal.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace hx {

std::optional<double> ReadNumberBlankZero(std::string_view text)
{
    std::string_view s = text;
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    if (s.empty())
        return 0.0;
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Only digits with one optional decimal point: from_chars alone would also take "inf", "nan"
    // and exponents.
    bool digit = false;
    bool point = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit)
        return std::nullopt;
    const auto dot = s.find('.');
    const double value = ValueOf(DecimalView{false, s.substr(0, dot),
                                             dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1)});
    return negative ? -value : value;
}

namespace {

// A whole double that converts to a 64-bit integer: from -2^63 up to, not including, 2^63. A NaN
// fails both comparisons.
bool FitsInteger(double whole)
{
    return whole >= -0x1p63 && whole < 0x1p63;
}

} // namespace

std::optional<long long> RoundHalfEven(double value)
{
    const double floor = std::floor(value);
    if (!FitsInteger(floor))
        return std::nullopt;
    const double diff = value - floor;
    const auto f = static_cast<long long>(floor);
    if (diff > 0.5)
        return f + 1;
    if (diff < 0.5)
        return f;
    return f % 2 == 0 ? f : f + 1;
}

std::optional<long long> RoundHalfAway(double value)
{
    const double rounded = std::round(value);
    if (!FitsInteger(rounded))
        return std::nullopt;
    return static_cast<long long>(rounded);
}

std::string FormatOneDecimal(double value)
{
    double tenths = std::round(value * 10.0);
    if (tenths == 0.0)
        tenths = 0.0;   // no "-0.0"
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", tenths / 10.0);
    return buffer;
}

std::string NumberText(double value)
{
    if (value == 0.0)
        return "0";
    return ShortestDecimal(value);
}

} // namespace hx
