#include "platform/shortest_decimal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace hx {

namespace {

// Below 10^12, a step of 10^-3 is more than twice the distance between neighbouring doubles, so at
// most one text of a given number of decimals reads back as the value, and the nearest is it.
constexpr double kDirectLimit = 1e12;
constexpr std::array<double, 4> kScales{1, 10, 100, 1000};

std::string Written(double whole, int decimals, bool negative)
{
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(whole));
    const std::string_view digits(buffer, static_cast<std::size_t>(end - buffer));
    const auto places = static_cast<std::size_t>(decimals);
    std::string out;
    out.reserve(digits.size() + places + 3);
    if (negative)
        out += '-';
    if (places == 0) {
        out.append(digits);
    } else if (digits.size() <= places) {
        out += "0.";
        out.append(places - digits.size(), '0');
        out.append(digits);
    } else {
        out.append(digits.substr(0, digits.size() - places));
        out += '.';
        out.append(digits.substr(digits.size() - places));
    }
    return out;
}

} // namespace

std::string ShortestDecimal(double value)
{
    const double magnitude = std::fabs(value);
    if (std::isfinite(value) && magnitude < kDirectLimit) {
        for (int decimals = 0; decimals < static_cast<int>(kScales.size()); ++decimals) {
            // n / 10^d of two exact numbers is the double nearest to that decimal: when it is the
            // value, the decimal reads back as the value, and fewer decimals did not. Below 2^52
            // adding a half is exact, so that its whole part is the value rounded half away.
            const auto whole = static_cast<double>(static_cast<long long>(magnitude * kScales[decimals] + 0.5));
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
