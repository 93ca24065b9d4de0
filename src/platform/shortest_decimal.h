#pragma once
#include <string>

namespace hx {

// The shortest plain decimal text (no exponent) that reads back as the value, as std::to_chars
// gives it in fixed notation ("54.5", "0.05", "-3", "-0", "0.30000000000000004"). A value with at most
// three decimals is written straight from its digits: the general shortest-form search costs
// several hundred instructions a number, and the program writes one for many of a view's cells.
std::string ShortestDecimal(double value);

} // namespace hx
