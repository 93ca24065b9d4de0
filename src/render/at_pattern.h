#pragma once
#include <string>
#include <string_view>

namespace hx {

// Lays text into an "@" pattern: each "@" takes one character of the text, "\" makes the next
// pattern character a literal, any other pattern character is a literal too. The text fills the
// "@" places from the right; places left over show as spaces on the left, and characters beyond
// the places stand before the first place. Characters are whole UTF-8 characters.
//   FormatAtPattern("6", "@\\-@") == " -6";  FormatAtPattern("1234", "@\\:@@\\.@") == "1:23.4"
std::string FormatAtPattern(std::string_view text, std::string_view pattern);

} // namespace hx
