#pragma once
// ASCII-only text helpers for the key names and lines of the settings and registry files, which
// compare names without regard to ASCII case and leave every other character as it is.
#include <string>
#include <string_view>

namespace hx {

// s with A-Z lowered; other bytes (UTF-8 included) unchanged.
std::string AsciiLower(std::string_view s);

// s without the leading and trailing characters found in blanks.
std::string_view TrimChars(std::string_view s, std::string_view blanks);

} // namespace hx
