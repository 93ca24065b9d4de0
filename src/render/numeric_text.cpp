#include "render/numeric_text.h"

#include "grid/decimal_text.h"
#include "platform/shortest_decimal.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>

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
    // and exponents. The rules read a number in nearly every cell, so the digits are gathered on
    // the way: up to 15 of them over a power of ten up to 10^22, both exact, give the nearest
    // double by one division, as reading the text does.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::uint64_t mantissa = 0;   // wraps past 19 digits, but is then not used
    int significant = 0;
    const char* at = s.data();
    const char* const end = at + s.size();
    const auto digits = [&] {
        const char* const first = at;
        for (; at != end && static_cast<unsigned char>(*at - '0') < 10; ++at) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*at - '0');
            significant += mantissa != 0 ? 1 : 0;
        }
        return static_cast<std::size_t>(at - first);
    };
    const std::size_t wholeDigits = digits();
    std::size_t places = 0;
    if (at != end && *at == '.') {
        ++at;
        places = digits();
    }
    if (at != end || wholeDigits + places == 0)
        return std::nullopt;
    double value = 0.0;
    if (significant <= 15 && places < std::size(kPowers)) {
        value = static_cast<double>(mantissa) / kPowers[places];
    } else {
        const auto dot = s.find('.');
        value = ValueOf(DecimalView{false, s.substr(0, dot),
                                    dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1)});
    }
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
