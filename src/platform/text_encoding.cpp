#include "platform/text_encoding.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace hx {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";   // U+FFFD

// One iconv conversion descriptor, closed when it goes out of scope.
class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts all of input. onBad is called at a byte that cannot be converted and returns how
    // many input bytes to skip; a truncated sequence at the end is dropped.
    template <typename OnBad>
    std::string convert(std::string_view input, OnBad onBad)
    {
        std::string out;
        if (!valid())
            return out;
        char buffer[1024];
        auto* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t rc = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (rc != static_cast<std::size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            if (errno == EILSEQ) {
                const std::size_t skip = std::min(inLeft, onBad(std::string_view(in, inLeft), out));
                in += skip;
                inLeft -= skip;
                iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
                continue;
            }
            break;   // EINVAL: an incomplete sequence at the end
        }
        return out;
    }

private:
    iconv_t m_cd;
};

std::size_t utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

// Length of the valid UTF-8 character at the start of text, 0 when it is broken.
std::size_t validCharacterLength(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t n = utf8SequenceLength(lead);
    if (n == 0 || n > text.size())
        return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 0;
    if (n == 2 && lead < 0xC2)
        return 0;   // overlong
    if (n == 3) {
        const auto second = static_cast<unsigned char>(text[1]);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0))
            return 0;   // overlong or surrogate
    }
    if (n == 4) {
        const auto second = static_cast<unsigned char>(text[1]);
        if ((lead == 0xF0 && second < 0x90) || lead > 0xF4 || (lead == 0xF4 && second >= 0x90))
            return 0;
    }
    return n;
}

} // namespace

std::string cp932ToUtf8(std::string_view bytes)
{
    Iconv cd("UTF-8", "CP932");
    return cd.convert(bytes, [](std::string_view, std::string& out) {
        out += kReplacementUtf8;
        return std::size_t{1};
    });
}

std::string utf8ToCp932(std::string_view text)
{
    Iconv cd("CP932", "UTF-8");
    return cd.convert(text, [](std::string_view rest, std::string& out) {
        out += '?';
        const std::size_t n = validCharacterLength(rest);
        return n == 0 ? std::size_t{1} : n;
    });
}

std::string utf16leToUtf8(std::string_view bytes)
{
    Iconv cd("UTF-8", "UTF-16LE");
    return cd.convert(bytes, [](std::string_view, std::string& out) {
        out += kReplacementUtf8;
        return std::size_t{2};
    });
}

bool isValidUtf8(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t n = validCharacterLength(text);
        if (n == 0)
            return false;
        text.remove_prefix(n);
    }
    return true;
}

std::string cutUtf8(std::string_view text, std::size_t maxBytes)
{
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t n = validCharacterLength(text.substr(end));
        const std::size_t step = n == 0 ? 1 : n;
        if (end + step > maxBytes)
            break;
        end += step;
    }
    return std::string(text.substr(0, end));
}

std::vector<std::string> utf8Characters(std::string_view text)
{
    std::vector<std::string> result;
    while (!text.empty()) {
        const std::size_t n = validCharacterLength(text);
        const std::size_t step = n == 0 ? 1 : n;
        result.emplace_back(text.substr(0, step));
        text.remove_prefix(step);
    }
    return result;
}

} // namespace hx
