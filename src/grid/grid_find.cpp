#include "grid/grid_find.h"

#include "platform/utf8.h"

#include <algorithm>
#include <iterator>

namespace hx {

namespace {

// Half-width katakana U+FF61 to U+FF9F and the full-width forms they stand for.
constexpr char16_t kFullWidthKana[] = {
    u'。', u'「', u'」', u'、', u'・', u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ', u'ョ', u'ッ', u'ー',
    u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ', u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ',
    u'チ', u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ', u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ', u'ミ',
    u'ム', u'メ', u'モ', u'ヤ', u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン', u'゛', u'゜',
};
static_assert(std::size(kFullWidthKana) == 0xFF9F - 0xFF61 + 1);

char32_t widenKana(char32_t code)
{
    return code >= 0xFF61 && code <= 0xFF9F ? char32_t{kFullWidthKana[code - 0xFF61]} : code;
}

enum class SoundMark { None, Voiced, SemiVoiced };

// The sound marks as they follow a kana: half-width, combining or full-width spacing.
SoundMark soundMarkOf(char32_t code)
{
    switch (code) {
    case 0xFF9E: case 0x3099: case 0x309B: return SoundMark::Voiced;
    case 0xFF9F: case 0x309A: case 0x309C: return SoundMark::SemiVoiced;
    default: return SoundMark::None;
    }
}

// A katakana (or hiragana) with a sound mark as the one character that writes it (カ + ゛ = ガ),
// in katakana; 0 when the kana takes no such mark.
char32_t withSoundMark(char32_t kana, SoundMark mark)
{
    if (kana >= 0x3041 && kana <= 0x3096)   // hiragana: as its katakana
        kana += 0x60;
    const bool kaToTo = kana >= 0x30AB && kana <= 0x30C8 && kana != 0x30C3;   // カ … ト, not ッ
    const bool haToHo = kana >= 0x30CF && kana <= 0x30DB && (kana - 0x30CF) % 3 == 0;   // ハ ヒ フ ヘ ホ
    if (mark == SoundMark::SemiVoiced)
        return haToHo ? kana + 2 : 0;
    if (mark != SoundMark::Voiced)
        return 0;
    // カ キ … are each followed by their voiced form; ッ breaks the steps from ツ on.
    if (kaToTo && ((kana < 0x30C3 && (kana - 0x30AB) % 2 == 0) || (kana > 0x30C3 && (kana - 0x30C4) % 2 == 0)))
        return kana + 1;
    if (haToHo)
        return kana + 1;
    switch (kana) {
    case u'ウ': return u'ヴ';
    case u'ワ': return u'ヷ';
    case u'ヲ': return u'ヺ';
    default: return 0;
    }
}

char32_t foldCode(char32_t code)
{
    if (code >= 0xFF01 && code <= 0xFF5E)   // full-width ASCII
        code -= 0xFEE0;
    else if (code == 0x3000)                // ideographic space
        code = ' ';
    else if ((code >= 0x30A1 && code <= 0x30F6) || code == 0x30FD || code == 0x30FE)   // katakana
        code -= 0x60;
    if (code >= 'A' && code <= 'Z')
        code += 'a' - 'A';
    return code;
}

void appendFolded(std::string_view text, std::string& out)
{
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) < 0x80) {
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
            ++i;
            continue;
        }
        const auto character = decodeUtf8(text, i);
        // A broken byte becomes U+FFFD: a part of a character never matches inside a whole one.
        if (!character) {
            appendUtf8(char32_t{0xFFFD}, out);
            ++i;
            continue;
        }
        char32_t code = widenKana(character->code);
        std::size_t length = character->length;
        // A kana and the sound mark after it are one character (ｶﾞ is ガ).
        if (code >= 0x3041 && code <= 0x30FA) {
            if (const auto mark = decodeUtf8(text, i + length)) {
                if (const char32_t joined = withSoundMark(code, soundMarkOf(mark->code))) {
                    code = joined;
                    length += mark->length;
                }
            }
        }
        appendUtf8(foldCode(code), out);
        i += length;
    }
}

bool before(const GridPosition& a, const GridPosition& b)
{
    return a.row != b.row ? a.row < b.row : a.column < b.column;
}

} // namespace

std::string FoldForFind(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    appendFolded(text, out);
    return out;
}

void GridFinder::Clear()
{
    m_folded.clear();
    m_starts.clear();
    m_cells.clear();
    m_isMatch.clear();
    m_matches.clear();
    m_columns = 0;
    m_rows = 0;
    m_indexed = false;
}

void GridFinder::Index(const GridModel& grid)
{
    Clear();
    m_columns = grid.ColumnCount();
    m_rows = grid.RowCount();
    m_generation = grid.generation();
    m_indexed = true;
    std::vector<int> shown;
    for (int column = 1; column <= m_columns; ++column)
        if (grid.IsColumnShown(column))
            shown.push_back(column);
    m_cells.reserve(static_cast<std::size_t>(m_rows) * shown.size());
    m_starts.reserve(m_cells.capacity());
    for (int row = 1; row <= m_rows; ++row) {
        for (int column : shown) {
            const std::string& text = grid.DisplayText(column, row);
            if (text.empty())
                continue;
            m_starts.push_back(static_cast<std::uint32_t>(m_folded.size()));
            m_cells.push_back({column, row});
            appendFolded(text, m_folded);
            m_folded += '\0';
        }
    }
    m_isMatch.assign(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_columns), 0);
}

bool GridFinder::IsStale(const GridModel& grid) const
{
    return !m_indexed || grid.generation() != m_generation || grid.RowCount() != m_rows
           || grid.ColumnCount() != m_columns;
}

const std::vector<GridPosition>& GridFinder::Find(std::string_view needle)
{
    for (const GridPosition& at : m_matches)
        m_isMatch[static_cast<std::size_t>(at.row - 1) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(at.column - 1)] = 0;
    m_matches.clear();
    std::string folded = FoldForFind(needle);
    folded.erase(std::remove(folded.begin(), folded.end(), '\0'), folded.end());
    if (folded.empty())
        return m_matches;
    const std::string_view haystack(m_folded);
    std::size_t from = 0;
    while (true) {
        const std::size_t hit = haystack.find(folded, from);
        if (hit == std::string_view::npos)
            break;
        // The cell the hit lies in; the search goes on at the next cell, so a cell counts once.
        const auto cell = static_cast<std::size_t>(
            std::upper_bound(m_starts.begin(), m_starts.end(), static_cast<std::uint32_t>(hit)) - m_starts.begin() - 1);
        const GridPosition at = m_cells[cell];
        m_matches.push_back(at);
        m_isMatch[static_cast<std::size_t>(at.row - 1) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(at.column - 1)] = 1;
        from = cell + 1 < m_starts.size() ? m_starts[cell + 1] : haystack.size();
    }
    return m_matches;
}

bool GridFinder::IsMatch(int column, int row) const
{
    if (column < 1 || row < 1 || column > m_columns || row > m_rows || m_isMatch.empty())
        return false;
    return m_isMatch[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(column - 1)] != 0;
}

std::optional<std::size_t> GridFinder::NextMatch(GridPosition from, bool forward, bool includeFrom) const
{
    if (m_matches.empty())
        return std::nullopt;
    // First match not before `from`.
    const auto at = std::lower_bound(m_matches.begin(), m_matches.end(), from, before);
    auto index = static_cast<std::size_t>(at - m_matches.begin());
    const bool onFrom = at != m_matches.end() && *at == from;
    if (forward) {
        if (onFrom && !includeFrom)
            ++index;
        return index < m_matches.size() ? index : 0;
    }
    if (onFrom && includeFrom)
        return index;
    return index > 0 ? index - 1 : m_matches.size() - 1;
}

} // namespace hx
