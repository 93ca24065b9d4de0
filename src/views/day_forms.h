#pragma once
#include <optional>
#include <string>

namespace hx {

// A day is held as 8 digits yyyymmdd (the database, strDate) and shown as yyyy/mm/dd (the date
// list, the recorded day, the caption).

// "20261220" -> "2026/12/20": a "/" after the 4th and the 6th digit. Texts shorter than 8
// characters are returned as they are.
std::string ToSlashed(const std::string& digits);

// Reads a text as a date the way the Japanese locale's date parsing does (4-digit year first: yyyy/m/d,
// yyyy-m-d, yyyy年m月d日, with optional surrounding spaces) and writes it as yyyymmdd. A text that
// is not a real calendar date ("2026/13/01", "2026/2/30", "abc") gives nothing.
std::optional<std::string> ToDigits(const std::string& text);

// True when the text is 8 digits that name a real calendar day.
bool IsDayDigits(const std::string& text);

// The window's caption for a day (yyyymmdd): "今日の分析 - yyyy/mm/dd".
std::string DayCaption(const std::string& digits);

} // namespace hx
