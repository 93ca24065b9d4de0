#include "output/workbook_xml.h"

#include <cstdio>

namespace hx::xlsx {

namespace {

// Length of the well-formed UTF-8 sequence at text[i], or 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    // U+FFFE and U+FFFF are not XML characters.
    if (length == 3 && lead == 0xEF && byte(i + 1) == 0xBF && byte(i + 2) >= 0xBE)
        return 0;
    return length;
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
    return static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t';
}

// A literal "_xHHHH" at text[i] that would read as an escape once written: its own "_" follows, or
// the next character's escape supplies one.
bool LooksLikeEscapeAt(std::string_view text, std::size_t i)
{
    if (IsEscapeAt(text, i))
        return true;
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

void AppendUtf8(std::string& out, unsigned code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::string CellReference(int row, int column)
{
    std::string letters;
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters + std::to_string(row);
}

std::optional<CellPosition> ParseCellReference(std::string_view reference)
{
    std::size_t i = 0;
    long column = 0;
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
    const auto part = [&](std::size_t at) { return static_cast<Colour>(std::stoul(std::string(argb.substr(at, 2)), nullptr, 16)); };
    return Rgb(static_cast<int>(part(0)), static_cast<int>(part(2)), static_cast<int>(part(4)));
}

std::string EscapedText(std::string_view text, bool attribute)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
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
            AppendUtf8(out, static_cast<unsigned>(std::stoul(std::string(stored.substr(i + 2, 4)), nullptr, 16)));
            i += 7;
        } else {
            out += stored[i++];
        }
    }
    return out;
}

} // namespace hx::xlsx
