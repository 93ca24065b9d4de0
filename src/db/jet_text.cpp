#include "db/jet_text.h"

namespace hx::db {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A run of UTF-16LE code units.
bool appendUtf16(const std::uint8_t* bytes, std::size_t size, std::string& out)
{
    bool valid = size % 2 == 0;
    const std::size_t units = size / 2;
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = bytes[2 * i] | (char32_t {bytes[2 * i + 1]} << 8);
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (isHighSurrogate(unit) && i + 1 < units) {
            const char32_t next = bytes[2 * i + 2] | (char32_t {bytes[2 * i + 3]} << 8);
            if (isLowSurrogate(next)) {
                appendUtf8(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00), out);
                ++i;
            } else {
                appendUtf8(kReplacement, out);
                valid = false;
            }
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(kReplacement, out);
            valid = false;
        } else {
            appendUtf8(unit, out);
        }
    }
    if (size % 2 != 0)
        appendUtf8(kReplacement, out);
    return valid;
}

} // namespace

bool AppendJetText(const std::uint8_t* bytes, std::size_t size, std::string& out)
{
    const bool compressed = size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
    if (!compressed)
        return appendUtf16(bytes, size, out);
    bool valid = true;
    bool oneByte = true;
    std::size_t runStart = 2;
    for (std::size_t at = 2; at <= size; ++at) {
        if (at < size && bytes[at] != 0)
            continue;
        if (oneByte) {
            for (std::size_t i = runStart; i < at; ++i)
                appendUtf8(bytes[i], out);
        } else {
            valid = appendUtf16(bytes + runStart, at - runStart, out) && valid;
        }
        oneByte = !oneByte;
        runStart = at + 1;
    }
    return valid;
}

} // namespace hx::db
