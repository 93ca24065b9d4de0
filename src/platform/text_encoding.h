#pragma once
// Conversions at the program's edges: the family's profile files and registry exports are CP932
// (Windows code page 932); inside the program every text is UTF-8.
#include <string>
#include <string_view>

namespace hx {

// CP932 bytes to UTF-8. A bad byte pair becomes U+FFFD; a lead byte cut off at the end (a value
// cut in the middle of a double-byte character) is dropped.
std::string cp932ToUtf8(std::string_view bytes);

// UTF-8 to CP932 bytes. A character that CP932 cannot hold, or a broken UTF-8 sequence, becomes
// "?", as the Windows ANSI interfaces write it.
std::string utf8ToCp932(std::string_view text);

// UTF-16LE bytes (no byte-order mark) to UTF-8; a broken unit becomes U+FFFD, an odd last byte is
// dropped.
std::string utf16leToUtf8(std::string_view bytes);

} // namespace hx
