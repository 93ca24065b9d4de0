/*
 * Works on decimal numbers as digit text, so rounding follows the digits as written and not a
 * binary approximation. Parsing splits a text into sign, whole part and fraction; rounding gives
 * the fraction a fixed length; two writers turn the result back into text, one with fixed places
 * and marks, the other as short as possible. Reading a shown number goes the other way, taking off
 * the marks and giving a double.
 */
#include "platform/decimal_text.h"

#include "platform/ascii_text.h"

#include <algorithm>
#include <charconv>

namespace hx {

namespace {

std::string_view trimSpaces(std::string_view text)
{
    return TrimChars(text, " \t");
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text)
{
    // True for an empty text too, so callers test for missing digits themselves.
    return std::all_of(text.begin(), text.end(), isDigit);
}

bool isZero(const DecimalText& number)
{
    return number.whole == "0" && number.fraction.find_first_not_of('0') == std::string::npos;
}

std::string groupThousands(const std::string& whole)
{
    std::string out;
    const auto n = whole.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes before a digit when the digits from there to the end make whole threes: in
        // "1234567" that is at i = 1 (6 left) and i = 4 (3 left), giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += whole[i];
    }
    return out;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Drops a leading yen sign as the grid or a query writes it.
std::string_view withoutYen(std::string_view text)
{
    for (std::string_view yen : {std::string_view("\u00A5"), std::string_view("\uFFE5"), std::string_view("\\")}) {
        if (startsWith(text, yen))
            return text.substr(yen.size());
    }
    return text;
}

// Digits grouped by commas in threes ("1,234,567"), or digits alone; the digits without commas.
std::optional<std::string> wholeDigits(std::string_view whole)
{
    // An empty whole part passes as an empty string, which is what lets ".5" be read.
    if (whole.find(',') == std::string_view::npos)
        return allDigits(whole) ? std::optional<std::string>(whole) : std::nullopt;
    std::string digits;
    std::size_t start = 0;
    bool first = true;
    while (true) {
        const auto comma = whole.find(',', start);
        const std::string_view group = whole.substr(start, comma == std::string_view::npos ? whole.size() - start : comma - start);
        // The first group has one to three digits, each later one exactly three. "12,34" fails,
        // and so does "1,234," because its last group is empty.
        const bool sized = first ? (!group.empty() && group.size() <= 3) : group.size() == 3;
        if (!sized || !allDigits(group))
            return std::nullopt;
        digits += group;
        if (comma == std::string_view::npos)
            return digits;
        start = comma + 1;
        first = false;
    }
}

} // namespace

std::optional<DecimalText> ParseDecimal(std::string_view text)
{
    std::string_view t = trimSpaces(text);
    DecimalText number;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        number.negative = t[0] == '-';
        t.remove_prefix(1);
    }
    const auto dot = t.find('.');
    const std::string_view whole = dot == std::string_view::npos ? t : t.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : t.substr(dot + 1);
    // "5." and ".5" pass and "." does not. A second dot stays in the fraction and fails the digit
    // test.
    if ((whole.empty() && fraction.empty()) || !allDigits(whole) || !allDigits(fraction))
        return std::nullopt;
    // "007" becomes "7", and a whole part that is empty or all zeros becomes "0"; isZero and the
    // rounding carry rely on this form.
    const auto firstNonZero = whole.find_first_not_of('0');
    number.whole = firstNonZero == std::string_view::npos ? "0" : std::string(whole.substr(firstNonZero));
    number.fraction = std::string(fraction);
    return number;
}

DecimalText RoundTo(DecimalText number, int decimals)
{
    const auto places = static_cast<std::size_t>(std::max(decimals, 0));
    if (number.fraction.size() <= places) {
        number.fraction.append(places - number.fraction.size(), '0');
        return number;
    }
    // The first dropped digit alone decides. The sign is held apart, so halves move away from
    // zero.
    const bool up = number.fraction[places] >= '5';
    // Whole part and kept fraction are rounded as one string so that a carry can cross the point.
    // 9.996 to 2 places gives "999", the nines turn to "000", a "1" goes in front, and "1000"
    // splits into "10" and "00".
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
    // -0.004 to 2 places has become 0.00, which must not show a minus.
    if (isZero(number))
        number.negative = false;
    return number;
}

std::string FormatDecimal(const DecimalText& parsed, int decimals, bool currency, bool thousands)
{
    const DecimalText number = RoundTo(parsed, decimals);
    std::string out = number.negative ? "-" : "";
    if (currency)
        out += "\u00A5";
    out += thousands ? groupThousands(number.whole) : number.whole;
    if (!number.fraction.empty())
        out += "." + number.fraction;
    return out;
}

std::string PlainText(DecimalText number)
{
    const auto lastDigit = number.fraction.find_last_not_of('0');
    // With no non-zero digit the whole fraction goes: "2.00" gives "2" and "1.500" gives "1.5".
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
    // The sign comes before the yen sign, the order FormatDecimal writes. "-¥1,234" is read, while
    // "¥-5" fails the digit test.
    t = withoutYen(t);
    // The percent sign is only dropped, with no scaling: "12%" gives 12.
    if (!t.empty() && t.back() == '%')
        t.remove_suffix(1);
    const auto dot = t.find('.');
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : t.substr(dot + 1);
    const auto whole = wholeDigits(dot == std::string_view::npos ? t : t.substr(0, dot));
    if (!whole || (whole->empty() && fraction.empty()) || !allDigits(fraction))
        return std::nullopt;
    std::string plain = whole->empty() ? "0" : *whole;
    if (!fraction.empty())
        plain += "." + std::string(fraction);
    double value = 0.0;
    std::from_chars(plain.data(), plain.data() + plain.size(), value);
    return negative ? -value : value;
}

} // namespace hx
