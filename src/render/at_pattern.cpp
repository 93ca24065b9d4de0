#include "render/at_pattern.h"

#include <vector>

namespace hx {

namespace {

// The text split into whole UTF-8 characters.
std::vector<std::string_view> Characters(std::string_view text)
{
    std::vector<std::string_view> chars;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t length = 1;
        while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
            ++length;
        chars.push_back(text.substr(i, length));
        i += length;
    }
    return chars;
}

struct PatternPart {
    bool place;              // an "@"
    std::string_view literal;
};

std::vector<PatternPart> Parse(std::string_view pattern)
{
    std::vector<PatternPart> parts;
    std::vector<std::string_view> chars = Characters(pattern);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == "@") {
            parts.push_back({true, {}});
        } else if (chars[i] == "\\" && i + 1 < chars.size()) {
            parts.push_back({false, chars[++i]});
        } else {
            parts.push_back({false, chars[i]});
        }
    }
    return parts;
}

} // namespace

std::string FormatAtPattern(std::string_view text, std::string_view pattern)
{
    const std::vector<PatternPart> parts = Parse(pattern);
    const std::vector<std::string_view> chars = Characters(text);

    std::size_t places = 0;
    for (const PatternPart& part : parts)
        places += part.place ? 1 : 0;
    // Characters that find no place stand before the first one.
    std::size_t overflow = chars.size() > places ? chars.size() - places : 0;
    // Index in chars of the character for the first place; negative ones are blanks.
    long next = static_cast<long>(chars.size()) - static_cast<long>(places);

    std::string out;
    out.reserve(pattern.size() + text.size());
    bool firstPlace = true;
    for (const PatternPart& part : parts) {
        if (!part.place) {
            out.append(part.literal);
            continue;
        }
        if (firstPlace) {
            for (std::size_t i = 0; i < overflow; ++i)
                out.append(chars[i]);
            firstPlace = false;
        }
        if (next < 0)
            out.push_back(' ');
        else
            out.append(chars[static_cast<std::size_t>(next)]);
        ++next;
    }
    return out;
}

} // namespace hx
