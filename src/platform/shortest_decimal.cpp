#include "platform/shortest_decimal.h"

#include <array>
#include <charconv>
#include <cmath>

namespace hx {

namespace {

// Below 10^12, a step of 10^-3 is more than twice the distance between neighbouring doubles, so at
// most one text of a given number of decimals reads back as the value, and the nearest is it.
constexpr double kDirectLimit = 1e12;
constexpr std::array<double, 4> kScales{1, 10, 100, 1000};

std::string Written(double whole, int decimals, bool negative)
{
    std::string digits = std::to_string(static_cast<long long>(whole));
    if (decimals > 0) {
        if (digits.size() <= static_cast<std::size_t>(decimals))
            digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
    }
    return negative ? "-" + digits : digits;
}

} // namespace

std::string ShortestDecimal(double value)
{
    const double magnitude = std::fabs(value);
    if (std::isfinite(value) && magnitude < kDirectLimit) {
        for (int decimals = 0; decimals < static_cast<int>(kScales.size()); ++decimals) {
            // n / 10^d of two exact numbers is the double nearest to that decimal: when it is the
            // value, the decimal reads back as the value, and fewer decimals did not.
            const double whole = std::round(magnitude * kScales[decimals]);
            if (whole / kScales[decimals] == magnitude)
                return Written(whole, decimals, std::signbit(value));
        }
    }
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc())
        return {};
    return std::string(buffer, end);
}

} // namespace hx
