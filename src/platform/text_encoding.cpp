#include "platform/text_encoding.h"

#include "platform/utf8.h"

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
        return utf8Step(rest, 0);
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

} // namespace hx
