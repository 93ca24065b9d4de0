#pragma once
// Numbers as grid cells write and show them: the plain decimal text a cell holds, formatted the way
// a decimal or integer cell shows it, and the number a shown text reads as.
#include <optional>
#include <string>
#include <string_view>

namespace hx {

// A number as written in a cell, kept as decimal digits so that rounding works on the text and
// not on a binary approximation of it.
struct DecimalText {
    bool negative = false;
    std::string whole;      // no leading zeros; "0" for none
    std::string fraction;   // as written, trailing zeros included
};

// The same number read in place: views into the text it was read from, so that a grid cell's
// write copies nothing.
struct DecimalView {
    bool negative = false;
    std::string_view whole;      // leading zeros dropped: empty for none
    std::string_view fraction;   // as written, trailing zeros included
};

// [+-]digits[.digits] with at least one digit, spaces and tabs around allowed; none otherwise.
std::optional<DecimalText> ParseDecimal(std::string_view text);
std::optional<DecimalView> ReadDecimal(std::string_view text);
// The same, with ValueOf(number) in value when given.
std::optional<DecimalView> ReadDecimal(std::string_view text, double* value);

// Appends the number as a decimal cell shows it: rounded to `decimals` places, "¥" after the sign
// when currency is on, thousands commas when grouping is on ("-¥1,234.50").
void AppendFormatted(std::string& out, const DecimalView& number, int decimals, bool currency, bool thousands);
// Appends the number rounded to a whole number, halves away from zero, as PlainText writes it
// ("3", "-13", "0").
void AppendWhole(std::string& out, const DecimalView& number);
// The text is what AppendFormatted(number, decimals, currency, thousands), with keepZeroSign as
// AppendFormatted (true) or AppendWhole (false, decimals 0) would write: a number written plainly
// with that many decimals, nothing to round, group or mark. number was read from text.
bool ShowsAsWritten(std::string_view text, const DecimalView& number, int decimals, bool currency, bool thousands,
                    bool keepZeroSign);
// The double nearest to the number.
double ValueOf(const DecimalView& number);

// Rounded to `decimals` places, halves away from zero; the fraction then has exactly that length.
DecimalText RoundTo(DecimalText number, int decimals);

// The plain decimal form without trailing fraction zeros ("1234.5", "-3", "0").
std::string PlainText(DecimalText number);

// The number a shown text reads as: optional sign, an optional yen sign ("¥", "￥" or "\"),
// digits with or without thousands commas, an optional fraction, an optional trailing "%"; spaces
// around allowed. None for anything else (an empty text, "3-8", "1:34.5").
std::optional<double> ReadShownNumber(std::string_view text);

} // namespace hx
