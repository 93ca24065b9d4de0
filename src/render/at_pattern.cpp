#include "render/at_pattern.h"

#include "platform/utf8.h"

#include <algorithm>

namespace hx {

AtPattern::AtPattern(std::string_view pattern)
{
    for (std::size_t i = 0; i < pattern.size();) {
        std::size_t length = utf8Step(pattern, i);
        std::string_view c = pattern.substr(i, length);
        i += length;
        if (c == "@") {
            m_parts.push_back({true, {}});
            ++m_places;
            continue;
        }
        if (c == "\\" && i < pattern.size()) {
            length = utf8Step(pattern, i);
            c = pattern.substr(i, length);
            i += length;
        }
        m_parts.push_back({false, c});
        m_literalBytes += c.size();
    }
}

std::string AtPattern::Format(std::string_view text) const
{
    // The rules' texts are mostly digits: a text of single bytes is laid out byte by byte.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return formatBytes(text);
    const std::size_t chars = utf8CharacterCount(text);
    // Characters that find no place stand before the first one; with fewer characters than
    // places, the first places are blanks.
    const std::size_t overflow = chars > m_places ? chars - m_places : 0;
    std::size_t blanks = chars < m_places ? m_places - chars : 0;

    std::string out;
    out.reserve(m_literalBytes + m_places + text.size());
    std::size_t at = 0;   // byte offset of the next character of text
    bool firstPlace = true;
    for (const Part& part : m_parts) {
        if (!part.place) {
            out.append(part.literal);
            continue;
        }
        if (firstPlace) {
            for (std::size_t i = 0; i < overflow; ++i) {
                const std::size_t length = utf8Step(text, at);
                out.append(text.substr(at, length));
                at += length;
            }
            firstPlace = false;
        }
        if (blanks > 0) {
            out.push_back(' ');
            --blanks;
            continue;
        }
        const std::size_t length = utf8Step(text, at);
        out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

// Format for a text whose characters are single bytes, written into a text of its final length.
std::string AtPattern::formatBytes(std::string_view text) const
{
    const std::size_t overflow = text.size() > m_places ? text.size() - m_places : 0;
    std::size_t blanks = text.size() < m_places ? m_places - text.size() : 0;
    // The characters beyond the places stand before the first place: without a place, nowhere.
    const std::size_t before = m_places > 0 ? overflow : 0;
    std::string out(m_literalBytes + m_places + before, ' ');
    char* at = out.data();
    const char* next = text.data();
    bool firstPlace = true;
    for (const Part& part : m_parts) {
        if (!part.place) {
            for (char c : part.literal)
                *at++ = c;
            continue;
        }
        if (firstPlace) {
            for (std::size_t i = 0; i < before; ++i)
                *at++ = *next++;
            firstPlace = false;
        }
        if (blanks > 0) {
            ++at;   // a blank: the text was made of spaces
            --blanks;
            continue;
        }
        *at++ = *next++;
    }
    return out;
}

std::string FormatAtPattern(std::string_view text, std::string_view pattern)
{
    return AtPattern(pattern).Format(text);
}

} // namespace hx
