/*
 * Turns a password into the "#"-marked scrambled form and back. Encoding looks up a two-digit code
 * per character, moves the first three digits to the end and swaps neighbouring digits; decoding
 * undoes these steps in reverse order, so a change on one side needs its counterpart on the other.
 * Both directions use the same constant tables, which are checked at compile time.
 */
#include "app/cipher.h"

#include "platform/utf8.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace hx {

namespace {

// The alphabet and the two code tables are shared with the family's programs that write the
// scrambled form: they must equal the encoder's. Entry j pairs kAlphabet[j] with the code
// kCodeTens[j] followed by kCodeUnits[j].
constexpr std::string_view kAlphabet = "V3dHb5SAR4PnjGvTwJKUrF2apmZCfiONlcMysYELgIDoz8x0B179QukeWht6qX";
constexpr std::string_view kCodeTens = "68073049375999164943356872465417508882127327803113719162070006";
constexpr std::string_view kCodeUnits = "28736091843746294274787009112808412690939262339713545368264585";
constexpr std::size_t kEntries = 62;

// With b empty, compares a alone; otherwise two entries clash only when both strings repeat, so a
// tens digit may recur with another units digit.
constexpr bool allDistinct(std::string_view a, std::string_view b)
{
    for (std::size_t i = 0; i < kEntries; ++i)
        for (std::size_t j = i + 1; j < kEntries; ++j)
            if (a[i] == a[j] && (b.empty() || b[i] == b[j]))
                return false;
    return true;
}

static_assert(kAlphabet.size() == kEntries && kCodeTens.size() == kEntries && kCodeUnits.size() == kEntries);
static_assert(allDistinct(kAlphabet, {}), "every alphabet character once");
static_assert(allDistinct(kCodeTens, kCodeUnits), "every code once");

std::string code(std::size_t entry)
{
    return {kCodeTens[entry], kCodeUnits[entry]};
}

std::string joined(const std::vector<std::string>& characters, std::size_t from, std::size_t to)
{
    std::string out;
    for (std::size_t i = from; i < to; ++i)
        out += characters[i];
    return out;
}

} // namespace

// Applying it twice restores the text, so encoder and decoder share it.
std::string SwapPairs(const std::string& text)
{
    auto characters = utf8Characters(text);
    for (std::size_t i = 0; i + 1 < characters.size(); i += 2)
        std::swap(characters[i], characters[i + 1]);
    return joined(characters, 0, characters.size());
}

std::string CodesToText(const std::string& codes)
{
    const auto characters = utf8Characters(codes);
    std::string out;
    for (std::size_t i = 0; i < characters.size(); i += 2) {
        // An odd last character forms a group of one, which equals no two-digit code and is
        // dropped.
        const std::string group = joined(characters, i, std::min(i + 2, characters.size()));
        for (std::size_t entry = 0; entry < kEntries; ++entry) {
            if (group == code(entry)) {
                out += kAlphabet[entry];
                break;
            }
        }
    }
    return out;
}

DecodeResult DecodeText(const std::string& stored)
{
    if (stored.empty() || stored.front() != '#')
        return {true, stored, {}};
    const auto characters = utf8Characters(SwapPairs(stored.substr(1)));
    // With fewer than 3 characters the unsigned n - 3 below would wrap around.
    if (characters.size() < 3)
        return {false, {}, {5, "Invalid procedure call or argument"}};
    const std::size_t n = characters.size();
    const std::string rotated = joined(characters, n - 3, n) + joined(characters, 0, n - 3);
    return {true, CodesToText(rotated), {}};
}

std::optional<std::string> EncodeText(const std::string& password)
{
    // One character gives only two digits, and substr(3) below would throw.
    if (password.size() < 2)
        return std::nullopt;
    std::string codes;
    for (char c : password) {
        const auto entry = kAlphabet.find(c);
        if (entry == std::string_view::npos)
            return std::nullopt;
        codes += code(entry);
    }
    // For "V3" the codes are 62 and 88: 6288 rotates to 8628 and swaps to 6882, giving "#6882".
    return "#" + SwapPairs(codes.substr(3) + codes.substr(0, 3));
}

const std::string& cipherAlphabet()
{
    static const std::string alphabet(kAlphabet);
    return alphabet;
}

} // namespace hx
