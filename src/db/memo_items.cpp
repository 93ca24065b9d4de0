#include "db/memo_items.h"

#include "platform/ascii_text.h"
#include "platform/utf8.h"

#include <charconv>
#include <vector>

namespace hx {

std::string MemoItem(const std::string& memo, const std::string& key)
{
    const std::string opening = "%" + key + "{";
    const auto start = memo.find(opening);
    if (start == std::string::npos) {
        return {};
    }
    const auto valueStart = start + opening.size();
    const auto end = memo.find('}', valueStart);
    if (end == std::string::npos) {
        return {};
    }
    return memo.substr(valueStart, end - valueStart);
}

std::string StripMemoItems(const std::string& memo)
{
    // The delimiters are ASCII, so a byte search never splits a UTF-8 character.
    std::string text = memo;
    for (;;) {
        const auto p = text.find('%');
        if (p == std::string::npos) {
            break;
        }
        const auto q = text.find('{', p);
        if (q == std::string::npos) {
            break;
        }
        const auto r = text.find('}', q);
        if (r == std::string::npos) {
            break;
        }
        text.erase(p, r - p + 1);
    }
    return text;
}

std::optional<Colour> ParseMemoColour(const std::string& value)
{
    // Stored as a signed 32-bit decimal; a value outside the colour range is no colour.
    const char* first = value.data();
    const char* last = value.data() + value.size();
    if (first != last && *first == '+') {
        ++first;
    }
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    if (first == last || error != std::errc{} || end != last) {
        return std::nullopt;
    }
    if (number < 0 || static_cast<Colour>(number) > kWhite) {
        return std::nullopt;
    }
    return static_cast<Colour>(number);
}

std::string FormatDateLabel(const std::string& yyyymmdd)
{
    if (yyyymmdd.empty()) {
        return {};
    }
    // Eight placeholders filled from the right: a shorter value is padded with spaces on the left,
    // a longer one keeps its extra leading characters in front of the first group.
    constexpr std::size_t kPlaces = 8;
    auto characters = utf8Characters(yyyymmdd);   // the label's placeholders count characters
    std::string label;
    std::size_t extra = 0;
    if (characters.size() > kPlaces) {
        extra = characters.size() - kPlaces;
        for (std::size_t i = 0; i < extra; ++i) {
            label += characters[i];
        }
    } else {
        characters.insert(characters.begin(), kPlaces - characters.size(), " ");
    }
    for (std::size_t place = 0; place < kPlaces; ++place) {
        if (place == 4 || place == 6) {
            label += '/';
        }
        label += characters[extra + place];
    }
    return label;
}

std::string DateFromLabel(const std::string& label)
{
    std::string date;
    for (const char c : label) {
        if (c != '/') {
            date += c;
        }
    }
    return std::string(TrimSpaces(date));
}

AnnotationLook ReadAnnotationLook(const std::string& tag, const std::string& memo, Colour lastFore,
                                  Colour lastBack)
{
    AnnotationLook look;
    if (TrimSpaces(tag).empty()) {
        look.fore = lastFore;
        look.back = lastBack;
        return look;
    }
    look.fore = ParseMemoColour(MemoItem(memo, "FC")).value_or(kWhite);
    look.back = ParseMemoColour(MemoItem(memo, "BC")).value_or(kRed);
    look.addedDate = FormatDateLabel(MemoItem(memo, "AD"));
    look.changedDate = FormatDateLabel(MemoItem(memo, "ED"));
    look.coloursRead = true;
    return look;
}

namespace {

// The stored memo has no escape, and the sibling programs read it as it stands: a "%" of the user's
// own text that a "{...}" span follows would read back as an item and vanish (and could even pass
// for a colour). Such a "%" is stored as the full-width "％", which no reader takes for an item, so
// the text survives with only that character changed. A "%" that no "{...}" follows stays.
std::string EscapeItemStarts(const std::string& text)
{
    const auto lastClose = text.rfind('}');
    if (lastClose == std::string::npos) {
        return text;
    }
    // Every span a reader finds starts at a "%" before the last "{" that a "}" follows.
    const auto lastOpen = text.rfind('{', lastClose);
    if (lastOpen == std::string::npos) {
        return text;
    }
    std::string escaped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i < lastOpen) {
            escaped += "％";
        } else {
            escaped += text[i];
        }
    }
    return escaped;
}

} // namespace

std::string ComposeMemo(Colour fore, Colour back, const std::string& addedDateLabel,
                        const std::string& memoText, const std::string& today)
{
    std::string items;
    if (fore != kWhite) {
        items += "%FC{" + std::to_string(fore) + "}";
    }
    if (back != kRed) {
        items += "%BC{" + std::to_string(back) + "}";
    }
    // Only a day of eight digits is kept; anything else (a damaged item) would stay for ever.
    const std::string added = DateFromLabel(addedDateLabel);
    const bool isDay = added.size() == 8 && added.find_first_not_of("0123456789") == std::string::npos;
    items += "%AD{" + (isDay ? added : today) + "}";
    items += "%ED{" + today + "}";
    return items + EscapeItemStarts(std::string(TrimSpaces(memoText)));
}

} // namespace hx
