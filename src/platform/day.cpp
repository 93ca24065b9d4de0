/*
 * Turns text into checked calendar days and back into display text. Both ways in, eight bare
 * digits or a separated year-first date, pass the same calendar check before a Day is built, so
 * later code cuts the stored digits at positions 0, 4 and 6 without testing them again. The way
 * out adds slashes and a weekday, and a weekday is stripped only when rebuilding the text from the
 * parsed day gives the same bytes.
 */
#include "platform/day.h"

#include "platform/ascii_text.h"

#include <array>
#include <cctype>

namespace hx {

namespace {

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool IsRealDate(int year, int month, int day)
{
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    // The range test above must come first, because month - 1 indexes the table. 2024/2 ends on 28
    // + 1 = 29, while 1900 divides by 100 but not by 400 and keeps 28.
    const int last = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    return day <= last;
}

std::string Pad(int value, int width)
{
    std::string text = std::to_string(value);
    // The comparison guards the unsigned subtraction; a value already as wide as asked is left
    // whole.
    return std::string(width > static_cast<int>(text.size()) ? width - text.size() : 0, '0') + text;
}

// Reads minDigits to maxDigits ASCII digits at the front of text.
std::optional<int> TakeNumber(std::string_view& text, std::size_t minDigits, std::size_t maxDigits)
{
    std::size_t n = 0;
    // Counts up to one digit past maxDigits, so an overlong run reaches ReadDigits with its extra
    // digit instead of being cut to a number that looks valid.
    while (n < text.size() && n < maxDigits + 1 && std::isdigit(static_cast<unsigned char>(text[n])))
        ++n;
    if (n < minDigits)
        return std::nullopt;
    const auto value = ReadDigits(text.substr(0, n), maxDigits);
    if (value)
        text.remove_prefix(n);
    return value;
}

bool TakeLiteral(std::string_view& text, std::string_view literal)
{
    // An empty literal matches and removes nothing, which lets shapes without a closing mark take
    // the same steps.
    if (text.substr(0, literal.size()) != literal)
        return false;
    text.remove_prefix(literal.size());
    return true;
}

struct DateShape {
    std::string_view afterYear;
    std::string_view afterMonth;
    std::string_view afterDay;
};

// The year-first shapes the locale's parser reads.
constexpr std::array<DateShape, 3> kShapes = {{
    {"/", "/", ""},
    {"-", "-", ""},
    {"年", "月", "日"},
}};

std::optional<std::string> ReadShape(std::string_view text, const DateShape& shape)
{
    // Each step eats from the front of this function's own copy of the view, so a failed shape
    // leaves the caller's text whole for the next one.
    auto year = TakeNumber(text, 4, 4);
    if (!year || !TakeLiteral(text, shape.afterYear))
        return std::nullopt;
    auto month = TakeNumber(text, 1, 2);
    if (!month || !TakeLiteral(text, shape.afterMonth))
        return std::nullopt;
    auto day = TakeNumber(text, 1, 2);
    if (!day || !TakeLiteral(text, shape.afterDay) || !text.empty())
        return std::nullopt;
    if (!IsRealDate(*year, *month, *day))
        return std::nullopt;
    return Pad(*year, 4) + Pad(*month, 2) + Pad(*day, 2);
}

} // namespace

std::optional<Day> Day::FromDigits(std::string_view digits)
{
    if (digits.size() != 8)
        return std::nullopt;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    }
    // The result is dereferenced unchecked, relying on the length and digit tests above.
    const auto part = [&](std::size_t at, std::size_t length) { return *ReadDigits(digits.substr(at, length), length); };
    if (!IsRealDate(part(0, 4), part(4, 2), part(6, 2)))
        return std::nullopt;
    return Day(std::string(digits));
}

std::optional<Day> Day::Parse(std::string_view text)
{
    const std::string_view trimmed = TrimSpaces(text);
    for (const auto& shape : kShapes) {
        if (auto digits = ReadShape(trimmed, shape))
            return Day(std::move(*digits));
    }
    return std::nullopt;
}

std::string Day::slashed() const
{
    return ToSlashed(m_digits);
}

std::string ToSlashed(const std::string& digits)
{
    if (digits.size() < 8)
        return digits;
    // The last piece runs to the end, so a longer text keeps its tail: "202612201" gives
    // "2026/12/201".
    return digits.substr(0, 4) + "/" + digits.substr(4, 2) + "/" + digits.substr(6);
}

} // namespace hx

namespace hx {

namespace {

// The weekdays as a Japanese calendar names them, Sunday first.
constexpr std::array<std::string_view, 7> kWeekdayNames = {"日", "月", "火", "水", "木", "金", "土"};

} // namespace

int Weekday(const Day& day)
{
    const std::string& d = day.digits();
    const int year = std::stoi(d.substr(0, 4));
    const int month = std::stoi(d.substr(4, 2));
    const int date = std::stoi(d.substr(6, 2));
    // Sakamoto's method on the Gregorian calendar.
    static constexpr std::array<int, 12> kMonthOffsets = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so a leap day affects only the dates after
    // it. For 2026/12/20 the sum is 2026 + 506 - 20 + 5 + 4 + 20 = 2541, which divides by 7 and
    // gives 0, Sunday.
    const int y = month < 3 ? year - 1 : year;
    return (y + y / 4 - y / 100 + y / 400 + kMonthOffsets[static_cast<std::size_t>(month - 1)] + date) % 7;
}

std::string WithWeekday(const Day& day)
{
    return day.slashed() + " (" + std::string(kWeekdayNames[static_cast<std::size_t>(Weekday(day))]) + ")";
}

std::string WithoutWeekday(const std::string& text)
{
    const std::size_t open = text.rfind(" (");
    // The npos test runs first, so back() is not reached with an empty text.
    if (open == std::string::npos || text.back() != ')')
        return text;
    const std::string slashed = text.substr(0, open);
    const auto day = Day::Parse(slashed);
    // Comparing the tail rejects a wrong weekday. The last test rejects "2026/1/5 (月)", whose
    // weekday is right but whose date lacks the padding of the shown form.
    if (!day || WithWeekday(*day) != day->slashed() + text.substr(open) || slashed != day->slashed())
        return text;
    return slashed;
}

} // namespace hx
