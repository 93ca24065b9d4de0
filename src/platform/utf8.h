#pragma once
// UTF-8, the form of every text inside the program: the one decoder that every walk over characters
// uses, and the one encoder. A sequence is a character only in its shortest form, outside the
// surrogates and at most U+10FFFF; any other byte is a broken byte, taken one at a time.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hx {

struct Utf8Character {
    char32_t code;
    std::size_t length;   // in bytes, 1 to 4
};

// The character that starts at text[at]; nothing when a broken byte stands there (a lone or cut
// sequence, an overlong form, a surrogate, a value beyond U+10FFFF) or at is past the end.
// Inline: the rendering pass, the find and the JSON writer call it for every character.
inline std::optional<Utf8Character> decodeUtf8(std::string_view text, std::size_t at = 0)
{
    if (at >= text.size())
        return std::nullopt;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return Utf8Character{lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    // The second byte's range is what rules out the overlong forms, the surrogates and the values
    // beyond U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return std::nullopt;
    }
    if (text.size() - at < length)
        return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(k);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
            return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    return Utf8Character{code, length};
}

// The bytes from text[at] to the next character: the character's length, 1 for a broken byte.
inline std::size_t utf8Step(std::string_view text, std::size_t at)
{
    const auto character = decodeUtf8(text, at);
    return character ? character->length : 1;
}

// Writes the UTF-8 form of code, a character's value (at most U+10FFFF), at out, which has room for
// four bytes; the position after it. Inline for the Access reader, which writes every text with it.
inline char* writeUtf8(char32_t code, char* out)
{
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// Appends the UTF-8 form of code to out.
void appendUtf8(char32_t code, std::string& out);

// The characters of text; a broken byte counts as one.
std::size_t utf8CharacterCount(std::string_view text);

bool isValidUtf8(std::string_view text);

// The longest head of text of at most maxBytes bytes that does not end inside a character.
std::string cutUtf8(std::string_view text, std::size_t maxBytes);

// Splits UTF-8 text into its characters (a broken byte counts as one character).
std::vector<std::string> utf8Characters(std::string_view text);

} // namespace hx
