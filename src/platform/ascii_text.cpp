/*
 * Works byte by byte on ASCII without using the locale; the trimming functions return views into
 * their argument, so its text must outlive them.
 */
#include "platform/ascii_text.h"

namespace hx {

std::string AsciiLower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view TrimChars(std::string_view s, std::string_view blanks)
{
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

std::string_view TrimSpaces(std::string_view s)
{
    return TrimChars(s, " ");
}

std::optional<int> ReadDigits(std::string_view s, std::size_t maxDigits)
{
    // The length limit guards value: nine digits reach 999999999, which fits a 32-bit int, so a
    // caller passing a larger maxDigits must rule out overflow.
    if (s.empty() || s.size() > maxDigits)
        return std::nullopt;
    int value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace hx
