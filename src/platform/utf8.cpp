/*
 * Walks UTF-8 text by whole characters with the header's decoder. Counting, cutting and splitting
 * use utf8Step, which moves at least one byte, so broken text still ends the loop.
 */
#include "platform/utf8.h"

namespace hx {

void appendUtf8(char32_t code, std::string& out)
{
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(writeUtf8(code, bytes) - bytes));
}

std::size_t utf8CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += utf8Step(text, at))
        ++count;
    return count;
}

bool isValidUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        // utf8Step gives 1 for a broken byte and for ASCII alike, so validity needs the decoder
        // itself. Empty text is valid.
        const auto character = decodeUtf8(text, at);
        if (!character)
            return false;
        at += character->length;
    }
    return true;
}

std::string cutUtf8(std::string_view text, std::size_t maxBytes)
{
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t step = utf8Step(text, end);
        // With "a" and a three-byte character, maxBytes 3 stops at 1 and keeps "a".
        if (end + step > maxBytes)
            break;
        end += step;
    }
    return std::string(text.substr(0, end));
}

std::vector<std::string> utf8Characters(std::string_view text)
{
    std::vector<std::string> result;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t step = utf8Step(text, at);
        result.emplace_back(text.substr(at, step));
        at += step;
    }
    return result;
}

} // namespace hx
