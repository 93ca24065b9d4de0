#pragma once
#include <string>
#include <string_view>

namespace hx {

// The symbol shown for a mark code: "1" ◎, "2" ○, "3" ▲, "4" 注, "5" and "6" △, "7" and "9" ☆;
// any other code (the whole text compared exactly) shows nothing.
std::string MarkSymbol(std::string_view code);

} // namespace hx
