#pragma once
// ASCII-only text helpers: the key names and lines of the settings and registry files (names compared
// without regard to ASCII case, every other character left as it is), trimming and reading digits.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hx {

// s with A-Z lowered; other bytes (UTF-8 included) unchanged.
std::string AsciiLower(std::string_view s);

// s without the leading and trailing characters found in blanks.
std::string_view TrimChars(std::string_view s, std::string_view blanks);

// s without leading and trailing half-width spaces (a full-width space is kept).
std::string_view TrimSpaces(std::string_view s);

// The number that s writes in 1 to maxDigits ASCII digits and nothing else (no sign, no spaces).
std::optional<int> ReadDigits(std::string_view s, std::size_t maxDigits = 9);

} // namespace hx
