#pragma once
// A meeting day. The database and strDate hold a day as 8 digits yyyymmdd; the date list, the
// recorded day and the caption show it as yyyy/mm/dd. A Day is read once where a day enters the
// program (an argument, the date list, the recorded day) and is a real calendar day from then on.
#include <optional>
#include <string>
#include <string_view>

namespace hx {

class Day {
public:
    // 8 ASCII digits that name a real calendar day; nothing for any other text.
    static std::optional<Day> FromDigits(std::string_view digits);
    // A text read as a date the way the Japanese locale's date parsing does (4-digit year first:
    // yyyy/m/d, yyyy-m-d, yyyy年m月d日, with optional surrounding spaces); nothing for a text that
    // is not a real calendar date ("2026/13/01", "2026/2/30", "abc", the stored "20261220").
    static std::optional<Day> Parse(std::string_view text);

    const std::string& digits() const { return m_digits; }
    std::string slashed() const;
    bool operator==(const Day&) const = default;

private:
    explicit Day(std::string digits) : m_digits(std::move(digits)) {}
    std::string m_digits;
};

// The day of the week, 0 Sunday to 6 Saturday.
int Weekday(const Day& day);
// How the date list shows a day: with its weekday, "2026/12/20 (日)". Shown only: the recorded
// day and every text the program reads a day from stay yyyy/mm/dd.
std::string WithWeekday(const Day& day);
// A day text as the date list shows it, with its weekday, back in the stored form
// ("2026/12/20 (日)" -> "2026/12/20"); any other text, a wrong weekday included, as it is.
std::string WithoutWeekday(const std::string& text);

// "20261220" -> "2026/12/20": a "/" after the 4th and the 6th character, for any stored text (the
// date list shows the days the database holds as they are). Texts shorter than 8 characters are
// returned as they are.
std::string ToSlashed(const std::string& digits);

} // namespace hx
