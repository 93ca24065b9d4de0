/*
 * Finds and switches sheets by name, keeps each cell style once, and turns character counts into
 * column widths. Sheet lookups share one comparison that ignores ASCII case, and the active sheet
 * is an index that must be worked out again when sheets are removed. Cells refer to styles by
 * index, so the style list only grows.
 */
#include "output/workbook.h"

#include "platform/utf8.h"

#include <algorithm>
#include <cmath>

namespace hx {

namespace {

bool SameSheetName(const std::string& a, const std::string& b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Sizes are compared first because std::equal reads as many bytes of b as a has. Bytes of
    // multi-byte UTF-8 characters lie outside A to Z and so compare exactly.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Length as a spreadsheet counts it: UTF-16 units of the UTF-8 text (a broken byte is written as
// U+FFFD, one unit).
std::size_t Utf16Length(const std::string& text)
{
    std::size_t units = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto character = decodeUtf8(text, at);
        units += character && character->code > 0xFFFF ? 2 : 1;
        at += character ? character->length : 1;
    }
    return units;
}

} // namespace

const WorkbookCell* Worksheet::findCell(int row, int column) const
{
    const auto r = m_rows.find(row);
    if (r == m_rows.end())
        return nullptr;
    const auto c = r->second.find(column);
    return c == r->second.end() ? nullptr : &c->second;
}

Workbook::Workbook()
{
    internStyle(CellStyle{});
}

Worksheet* Workbook::findSheet(const std::string& name)
{
    const auto it = std::find_if(m_sheets.begin(), m_sheets.end(), [&](const Worksheet& s) { return SameSheetName(s.name(), name); });
    return it == m_sheets.end() ? nullptr : &*it;
}

const Worksheet* Workbook::findSheet(const std::string& name) const
{
    return const_cast<Workbook*>(this)->findSheet(name);
}

Worksheet& Workbook::addSheet(const std::string& name)
{
    return m_sheets.emplace_back(name);
}

void Workbook::removeSheet(const std::string& name)
{
    const Worksheet* active = m_activeSheet < static_cast<int>(m_sheets.size()) ? &m_sheets[static_cast<std::size_t>(m_activeSheet)] : nullptr;
    // A copy of the name, since erasing moves the sheets that follow. When the active sheet itself
    // is removed, the name matches none and index 0 stays.
    const std::string activeName = active ? active->name() : std::string();
    std::erase_if(m_sheets, [&](const Worksheet& s) { return SameSheetName(s.name(), name); });
    m_activeSheet = 0;
    activateSheet(activeName);
}

void Workbook::activateSheet(const std::string& name)
{
    for (std::size_t i = 0; i < m_sheets.size(); ++i)
        if (SameSheetName(m_sheets[i].name(), name))
            m_activeSheet = static_cast<int>(i);
}

int Workbook::internStyle(const CellStyle& style)
{
    // The index offered is the place push_back fills next, which keeps map and vector in step; a
    // known style returns its first index.
    const auto [it, added] = m_styleIndex.try_emplace(style, static_cast<int>(m_styles.size()));
    if (added)
        m_styles.push_back(style);
    return it->second;
}

ColumnFormat ColumnOfCharacters(int characters)
{
    constexpr double kDigitPixels = 8;
    constexpr double kPaddingPixels = 5;
    if (characters <= 0)
        return {0, true};
    // For example, 10 characters give (80 + 5) / 8 = 10.625.
    const double width = std::floor((characters * kDigitPixels + kPaddingPixels) / kDigitPixels * 256) / 256;
    return {width, false};
}

bool IsValidSheetName(const std::string& name)
{
    const std::size_t length = Utf16Length(name);
    // The empty test comes first because front() and back() need a character.
    if (length == 0 || length > 31 || name.front() == '\'' || name.back() == '\'')
        return false;
    return name.find_first_of(":\\/?*[]") == std::string::npos;
}

} // namespace hx
