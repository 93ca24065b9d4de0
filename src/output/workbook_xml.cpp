/*
 * Converts between the program's values and their spelling in workbook XML: cell positions,
 * colours and text. The text half rests on one rule, that CellText undoes the "_xHHHH_" escapes
 * EscapedText writes, so both use IsEscapeAt to decide what an escape is, and a change to the
 * pattern affects writing and reading together.
 */
#include "output/workbook_xml.h"

#include "platform/utf8.h"

#include <cstdio>

namespace hx::xlsx {

namespace {

// Length of the character at text[i] that XML can hold, or 0 when there is none: a broken byte, or
// U+FFFE and U+FFFF, which are not XML characters.
std::size_t XmlCharacterLength(std::string_view text, std::size_t i)
{
    const auto character = decodeUtf8(text, i);
    if (!character || character->code == 0xFFFE || character->code == 0xFFFF)
        return 0;
    return character->length;
}

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// "_xHHHH_" at text[i].
bool IsEscapeAt(std::string_view text, std::size_t i)
{
    if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_')
        return false;
    for (std::size_t k = 2; k < 6; ++k)
        if (!IsHex(text[i + k]))
            return false;
    return true;
}

// A byte written in the "_xHHHH_" form: control characters but the line feed and the tab.
bool IsEscapedByte(char c)
{
    // The cast matters where char is signed: bytes of 0x80 and above would be negative there and
    // count as control characters.
    return static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t';
}

// A literal "_xHHHH" at text[i] that would read as an escape once written: its own "_" follows, or
// the next character's escape supplies one.
bool LooksLikeEscapeAt(std::string_view text, std::size_t i)
{
    if (IsEscapeAt(text, i))
        return true;
    // "_x0041" before a carriage return would be written "_x0041_x000D_" and read back as "A" and
    // "x000D_". Escaping the first "_" gives "_x005F_x0041_x000D_", which reads back correctly.
    if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || !IsEscapedByte(text[i + 6]))
        return false;
    for (std::size_t k = 2; k < 6; ++k)
        if (!IsHex(text[i + k]))
            return false;
    return true;
}

std::string EscapeCode(unsigned code)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "_x%04X_", code);
    return buffer;
}

} // namespace

std::string CellReference(int row, int column)
{
    std::string letters;
    // There is no digit for zero, hence the n - 1: column 26 gives "Z", and 28 gives "B", then n =
    // 1 gives "A", so "AB".
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters + std::to_string(row);
}

std::optional<CellPosition> ParseCellReference(std::string_view reference)
{
    std::size_t i = 0;
    long column = 0;
    // Stopping once the limit is passed keeps long input from overflowing; the check after the
    // loops then refuses it. "XFD" gives 24 * 676 + 6 * 26 + 4 = 16384, just allowed.
    for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z' && column <= kMaxColumn; ++i)
        column = column * 26 + (reference[i] - 'A' + 1);
    long row = 0;
    const std::size_t digitsFrom = i;
    for (; i < reference.size() && reference[i] >= '0' && reference[i] <= '9' && row <= kMaxRow; ++i)
        row = row * 10 + (reference[i] - '0');
    if (digitsFrom == 0 || i == digitsFrom || i != reference.size() || column > kMaxColumn || row < 1 || row > kMaxRow)
        return std::nullopt;
    return CellPosition{static_cast<int>(row), static_cast<int>(column)};
}

std::string ArgbText(Colour colour)
{
    char buffer[9];
    // Red is the lowest byte of a Colour and comes first in the text: 0x332211 gives "FF112233".
    std::snprintf(buffer, sizeof buffer, "FF%02X%02X%02X", colour & 0xFFu, (colour >> 8) & 0xFFu, (colour >> 16) & 0xFFu);
    return buffer;
}

std::optional<Colour> ColourFromArgb(std::string_view argb)
{
    if (argb.size() == 8)
        argb.remove_prefix(2);
    if (argb.size() != 6)
        return std::nullopt;
    for (const char c : argb)
        if (!IsHex(c))
            return std::nullopt;
    // The digits were checked above, so stoul cannot throw or accept a sign or a space.
    const auto part = [&](std::size_t at) { return static_cast<Colour>(std::stoul(std::string(argb.substr(at, 2)), nullptr, 16)); };
    return Rgb(static_cast<int>(part(0)), static_cast<int>(part(2)), static_cast<int>(part(4)));
}

std::string EscapedText(std::string_view text, bool attribute)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = XmlCharacterLength(text, i);
        if (length == 0) {
            // One U+FFFD per rejected byte: moving on by a single byte lets a valid character
            // right behind it survive.
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (length > 1) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        switch (byte) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += attribute ? "&quot;" : "\""; break;
        // In an attribute an XML reader turns a raw line feed or tab into a space, so both become
        // character references.
        case '\n': out += attribute ? "&#10;" : "\n"; break;
        case '\t': out += attribute ? "&#9;" : "\t"; break;
        case '_': out += LooksLikeEscapeAt(text, i) ? EscapeCode('_') : "_"; break;
        default:
            if (IsEscapedByte(static_cast<char>(byte)))
                out += EscapeCode(byte);   // a carriage return too: XML readers would turn it into a line feed
            else
                out += static_cast<char>(byte);
        }
        ++i;
    }
    return out;
}

std::string CellText(std::string_view stored)
{
    std::string out;
    out.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size();) {
        if (IsEscapeAt(stored, i)) {
            appendUtf8(static_cast<char32_t>(std::stoul(std::string(stored.substr(i + 2, 4)), nullptr, 16)), out);
            // Skipping the whole escape keeps its result from being read again: "_x005F_x0041_"
            // gives the literal "_x0041_", not "A".
            i += 7;
        } else {
            out += stored[i++];
        }
    }
    return out;
}

} // namespace hx::xlsx
