#pragma once
// Reading cell texts as numbers and writing numbers back as cell texts, the way the column rules
// need them.
#include "platform/ascii_text.h"

#include <optional>
#include <string>
#include <string_view>

namespace hx {

// The text holds something besides half-width spaces.
inline bool IsNonBlank(std::string_view text) { return text.find_first_not_of(' ') != std::string_view::npos; }

// A plain decimal number ([+-]digits[.digits], spaces around allowed); a blank text reads as 0.
// Anything else gives nothing.
std::optional<double> ReadNumberBlankZero(std::string_view text);

// Whole number nearest to value, halves to the even neighbour ("0" format of an index, integer
// conversion of a code). None when it lies outside the range of a 64-bit integer: the caller shows
// such a value as its text.
std::optional<long long> RoundHalfEven(double value);
// Whole number nearest to value, halves away from zero; none outside that range.
std::optional<long long> RoundHalfAway(double value);

// value rounded to one decimal, halves away from zero, as fixed text ("12.3", "0.0").
std::string FormatOneDecimal(double value);

// The shortest plain decimal text that reads back as value ("125", "12.3", "-3"); never an
// exponent.
std::string NumberText(double value);

} // namespace hx
