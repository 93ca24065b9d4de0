#include "grid/decimal_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

namespace hx {

namespace {

// Powers of ten up to 10^22 and whole numbers up to 2^53 are exact doubles.
constexpr std::array<double, 23> kPowersOfTen{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t kExactMantissa = std::uint64_t{1} << 53;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Spaces and tabs off both ends; a plain loop, as every cell's write comes here, and most texts
// have none.
std::string_view trimSpaces(std::string_view text)
{
    if (text.empty() || (!isBlank(text.front()) && !isBlank(text.back())))
        return text;
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

bool allZeros(std::string_view digits)
{
    return digits.find_first_not_of('0') == std::string_view::npos;
}

std::string_view withoutLeadingZeros(std::string_view digits)
{
    const auto first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

bool isZero(const DecimalText& number)
{
    return number.whole == "0" && number.fraction.find_first_not_of('0') == std::string::npos;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Drops a leading yen sign as the grid or a query writes it. Every cell's write comes here, and
// most texts start with none of the signs' first bytes.
std::string_view withoutYen(std::string_view text)
{
    if (text.empty() || !(text.front() == '\xC2' || text.front() == '\xEF' || text.front() == '\\'))
        return text;
    for (std::string_view yen : {std::string_view("\u00A5"), std::string_view("\uFFE5"), std::string_view("\\")}) {
        if (startsWith(text, yen))
            return text.substr(yen.size());
    }
    return text;
}

// Digits grouped by commas in threes ("1,234,567"), or digits alone.
bool isWholeNumber(std::string_view whole)
{
    if (whole.find(',') == std::string_view::npos)
        return allDigits(whole);
    std::size_t start = 0;
    bool first = true;
    while (true) {
        const auto comma = whole.find(',', start);
        const std::string_view group = whole.substr(start, comma == std::string_view::npos ? whole.size() - start : comma - start);
        const bool sized = first ? (!group.empty() && group.size() <= 3) : group.size() == 3;
        if (!sized || !allDigits(group))
            return false;
        if (comma == std::string_view::npos)
            return true;
        start = comma + 1;
        first = false;
    }
}

// The value of whole.fraction (digits; commas in whole are skipped). Up to 2^53 as an integer over a
// power of ten up to 10^22 both are exact, so one division gives the nearest double, as reading the
// text would; longer numbers are read as text.
double digitsValue(std::string_view whole, std::string_view fraction)
{
    const auto lastDigit = fraction.find_last_not_of('0');
    fraction = lastDigit == std::string_view::npos ? std::string_view() : fraction.substr(0, lastDigit + 1);
    // Digits from the first non-zero one; past 19 the mantissa wraps, but then it is not used.
    std::uint64_t mantissa = 0;
    int digits = 0;
    const auto add = [&](std::string_view part) {
        for (char c : part) {
            if (c == ',')
                continue;
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            digits += mantissa != 0 ? 1 : 0;
        }
    };
    add(whole);
    add(fraction);
    if (digits <= 15 && mantissa <= kExactMantissa && fraction.size() < kPowersOfTen.size())
        return static_cast<double>(mantissa) / kPowersOfTen[fraction.size()];
    // The digits without commas, in a buffer on the stack unless the number is very long.
    std::array<char, 64> buffer;
    std::string large;
    char* plain = buffer.data();
    if (whole.size() + fraction.size() + 2 > buffer.size()) {
        large.resize(whole.size() + fraction.size() + 2);
        plain = large.data();
    }
    char* end = plain;
    for (char c : whole) {
        if (c != ',')
            *end++ = c;
    }
    if (end == plain)
        *end++ = '0';
    if (!fraction.empty()) {
        *end++ = '.';
        end = std::copy(fraction.begin(), fraction.end(), end);
    }
    double value = 0.0;
    std::from_chars(plain, end, value);
    return value;
}

// Whole digits as a cell shows them: "0" for none, commas in threes when grouping is on.
void appendWhole(std::string& out, std::string_view digits, bool thousands)
{
    if (digits.empty()) {
        out += '0';
    } else if (!thousands || digits.size() <= 3) {
        out.append(digits);
    } else {
        for (std::size_t k = 0; k < digits.size(); ++k) {
            if (k > 0 && (digits.size() - k) % 3 == 0)
                out += ',';
            out += digits[k];
        }
    }
}

// Appends the number rounded to `places` decimals, halves away from zero. Every numeric cell's
// write comes here: a number that rounds down shows its written digits (the fraction cut or
// padded with zeros); one that rounds up has its kept digits raised in a small buffer, a carry
// past the first digit giving a new leading "1".
// A negative number shows its sign unless rounding made it zero, or, with keepZeroSign, unless
// it was zero with no digit to round away (a written "-0" keeps its sign then).
void appendRounded(std::string& out, const DecimalView& number, int decimals, bool currency, bool thousands,
                   bool keepZeroSign)
{
    const auto places = static_cast<std::size_t>(std::max(decimals, 0));
    const std::string_view whole = withoutLeadingZeros(number.whole);
    const std::string_view kept = number.fraction.substr(0, std::min(number.fraction.size(), places));
    const bool rounds = number.fraction.size() > places;
    const bool up = rounds && number.fraction[places] >= '5';
    const bool zero = !up && whole.empty() && allZeros(kept);
    if (number.negative && !(zero && (rounds || !keepZeroSign)))
        out += '-';
    if (currency)
        out += "\u00A5";

    if (!up) {
        appendWhole(out, whole, thousands);
        if (places == 0)
            return;
        out += '.';
        out.append(kept);
        if (kept.size() < places)
            out.append(places - kept.size(), '0');
        return;
    }

    std::array<char, 64> buffer;
    std::string large;
    const std::size_t count = whole.size() + places;   // no padding: the fraction is longer
    char* digits = buffer.data();
    if (count > buffer.size()) {
        large.resize(count);
        digits = large.data();
    }
    for (std::size_t k = 0; k < whole.size(); ++k)
        digits[k] = whole[k];
    for (std::size_t k = 0; k < places; ++k)
        digits[whole.size() + k] = kept[k];
    std::size_t i = count;
    while (i > 0 && digits[i - 1] == '9')
        digits[--i] = '0';
    if (i > 0) {
        ++digits[i - 1];
        appendWhole(out, std::string_view(digits, whole.size()), thousands);
    } else {
        // All nines: "1" and as many zeros.
        std::string carried(whole.size() + 1, '0');
        carried.front() = '1';
        appendWhole(out, carried, thousands);
    }
    if (places == 0)
        return;
    out += '.';
    out.append(digits + whole.size(), places);
}

} // namespace

std::optional<DecimalView> ReadDecimal(std::string_view text)
{
    return ReadDecimal(text, nullptr);
}

std::optional<DecimalView> ReadDecimal(std::string_view text, double* value)
{
    std::string_view t = trimSpaces(text);
    DecimalView number;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        number.negative = t[0] == '-';
        t.remove_prefix(1);
    }
    // One look at each character: digits with at most one point. The digits from the first non-zero
    // one are gathered on the way (past 19 the mantissa wraps, but is then not used).
    std::size_t dot = std::string_view::npos;
    std::uint64_t mantissa = 0;
    int digits = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (isDigit(t[i])) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(t[i] - '0');
            digits += mantissa != 0 ? 1 : 0;
            continue;
        }
        if (t[i] != '.' || dot != std::string_view::npos)
            return std::nullopt;
        dot = i;
    }
    if (t.empty() || t == ".")
        return std::nullopt;
    number.whole = withoutLeadingZeros(dot == std::string_view::npos ? t : t.substr(0, dot));
    number.fraction = dot == std::string_view::npos ? std::string_view() : t.substr(dot + 1);
    if (value) {
        // As ValueOf: both exact, one division gives the nearest double (trailing zeros of the
        // fraction change neither the quotient nor its rounding); other numbers are read by it.
        if (digits <= 15 && mantissa <= kExactMantissa && number.fraction.size() < kPowersOfTen.size()) {
            const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[number.fraction.size()];
            *value = number.negative && magnitude != 0 ? -magnitude : magnitude;
        } else {
            *value = ValueOf(number);
        }
    }
    return number;
}

std::optional<DecimalText> ParseDecimal(std::string_view text)
{
    const std::optional<DecimalView> view = ReadDecimal(text);
    if (!view)
        return std::nullopt;
    return DecimalText{view->negative, view->whole.empty() ? "0" : std::string(view->whole),
                       std::string(view->fraction)};
}

void AppendFormatted(std::string& out, const DecimalView& number, int decimals, bool currency, bool thousands)
{
    appendRounded(out, number, decimals, currency, thousands, true);
}

void AppendWhole(std::string& out, const DecimalView& number)
{
    appendRounded(out, number, 0, false, false, false);
}

bool ShowsAsWritten(std::string_view text, const DecimalView& number, int decimals, bool currency, bool thousands,
                    bool keepZeroSign)
{
    const auto places = static_cast<std::size_t>(std::max(decimals, 0));
    const std::string_view whole = withoutLeadingZeros(number.whole);
    if (currency || (thousands && whole.size() > 3) || number.fraction.size() != places)
        return false;
    // Nothing is rounded: the sign goes only from a zero that does not keep it.
    const bool sign = number.negative && (keepZeroSign || !whole.empty() || !allZeros(number.fraction));
    std::size_t at = 0;
    const auto follows = [&](char c) {
        if (at >= text.size() || text[at] != c)
            return false;
        ++at;
        return true;
    };
    // The views of number lie in text: where they stand there, they match.
    const auto holds = [&](std::string_view part) {
        if (part.data() != text.data() + at && text.substr(at, part.size()) != part)
            return false;
        at += part.size();
        return true;
    };
    return (!sign || follows('-')) && (whole.empty() ? follows('0') : holds(whole))
           && (places == 0 || (follows('.') && holds(number.fraction))) && at == text.size();
}

double ValueOf(const DecimalView& number)
{
    const double value = digitsValue(number.whole, number.fraction);
    return number.negative && value != 0 ? -value : value;
}

DecimalText RoundTo(DecimalText number, int decimals)
{
    const auto places = static_cast<std::size_t>(std::max(decimals, 0));
    if (number.fraction.size() <= places) {
        number.fraction.append(places - number.fraction.size(), '0');
        return number;
    }
    const bool up = number.fraction[places] >= '5';
    std::string digits = number.whole + number.fraction.substr(0, places);
    if (up) {
        auto i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    number.fraction = digits.substr(digits.size() - places);
    number.whole = digits.substr(0, digits.size() - places);
    if (isZero(number))
        number.negative = false;
    return number;
}

std::string PlainText(DecimalText number)
{
    const auto lastDigit = number.fraction.find_last_not_of('0');
    number.fraction.erase(lastDigit == std::string::npos ? 0 : lastDigit + 1);
    if (isZero(number))
        number.negative = false;
    std::string out = number.negative ? "-" : "";
    out += number.whole;
    if (!number.fraction.empty())
        out += "." + number.fraction;
    return out;
}

std::optional<double> ReadShownNumber(std::string_view text)
{
    std::string_view t = trimSpaces(text);
    bool negative = false;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    t = withoutYen(t);
    if (!t.empty() && t.back() == '%')
        t.remove_suffix(1);
    // Most texts are words: the first character tells.
    if (t.empty() || !(isDigit(t.front()) || t.front() == '.'))
        return std::nullopt;
    const auto dot = t.find('.');
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : t.substr(dot + 1);
    const std::string_view whole = dot == std::string_view::npos ? t : t.substr(0, dot);
    if (!isWholeNumber(whole) || (whole.empty() && fraction.empty()) || !allDigits(fraction))
        return std::nullopt;
    const double value = digitsValue(whole, fraction);
    return negative ? -value : value;
}

} // namespace hx
