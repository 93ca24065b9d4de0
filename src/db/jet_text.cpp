#include "db/jet_text.h"

#include "platform/utf8.h"

namespace hx::db {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A run of UTF-16LE code units, written at out (room for three bytes a unit, and one more).
bool putUtf16(const std::uint8_t* bytes, std::size_t size, char*& out)
{
    bool valid = size % 2 == 0;
    const std::size_t units = size / 2;
    const auto unitAt = [bytes](std::size_t i) { return char32_t {bytes[2 * i]} | (char32_t {bytes[2 * i + 1]} << 8); };
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(i);
        if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
        } else if (isHighSurrogate(unit) && i + 1 < units && isLowSurrogate(unitAt(i + 1))) {
            out = writeUtf8(0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00), out);
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            out = writeUtf8(kReplacement, out);
            valid = false;
        } else {
            out = writeUtf8(unit, out);
        }
    }
    if (size % 2 != 0)
        out = writeUtf8(kReplacement, out);
    return valid;
}

} // namespace

bool AppendJetText(const std::uint8_t* bytes, std::size_t size, std::string& out)
{
    // Room for the longest form: three bytes of UTF-8 for every byte (a compressed character of
    // one byte takes at most two, one of two bytes at most three), and a replacement at the end.
    const std::size_t start = out.size();
    out.resize(start + 3 * size + 3);
    char* at = out.data() + start;
    bool valid = true;
    const bool compressed = size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
    if (!compressed) {
        valid = putUtf16(bytes, size, at);
    } else {
        bool oneByte = true;
        std::size_t runStart = 2;
        for (std::size_t i = 2; i <= size; ++i) {
            if (i < size && bytes[i] != 0)
                continue;
            if (oneByte) {
                for (std::size_t j = runStart; j < i; ++j)
                    at = writeUtf8(bytes[j], at);
            } else {
                valid = putUtf16(bytes + runStart, i - runStart, at) && valid;
            }
            oneByte = !oneByte;
            runStart = i + 1;
        }
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
    return valid;
}

} // namespace hx::db
