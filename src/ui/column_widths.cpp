/*
 * Moves column widths between the grid and the settings store, with the header text as the key.
 * Reading and writing share the same two checks, on the header and on the number, so a width that
 * reading would refuse is not written.
 */
#include "ui/column_widths.h"

#include "platform/user_settings.h"

#include <charconv>

namespace hx {

namespace {

// A header that an INI line could not hold as a key is not kept.
bool Keepable(const std::string& header)
{
    // The empty test must come first, as front() and back() need at least one character.
    return !header.empty() && header.find_first_of("=[]\r\n;") == std::string::npos && header.front() != ' '
           && header.back() != ' ';
}

} // namespace

std::optional<int> ReadKeptColumnWidth(const std::string& text)
{
    int value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    // The whole text must be the number: "120px" stops at the p and gives none, as do 0 and 14401,
    // while 14400 passes.
    if (ec != std::errc() || end != last || value < 1 || value > kMaxKeptColumnWidth)
        return std::nullopt;
    return value;
}

std::vector<std::optional<int>> KeptColumnWidths(const std::string& tabCaption, const std::vector<std::string>& headers)
{
    // Unkeepable headers are passed too, so that stored[i] belongs to headers[i].
    const std::vector<std::string> stored = ReadColumnWidthSettings(tabCaption, headers);
    std::vector<std::optional<int>> widths;
    widths.reserve(headers.size());
    for (std::size_t i = 0; i < headers.size(); ++i)
        widths.push_back(Keepable(headers[i]) ? ReadKeptColumnWidth(stored[i]) : std::nullopt);
    return widths;
}

std::vector<int> ShownColumnWidths(const GridModel& grid, const std::string& tabCaption)
{
    std::vector<std::string> headers;
    for (int column = 1; column <= grid.ColumnCount(); ++column)
        headers.push_back(grid.ReadCell(column, 0));
    const auto kept = KeptColumnWidths(tabCaption, headers);
    std::vector<int> widths;
    for (int column = 1; column <= grid.ColumnCount(); ++column) {
        // Grid columns count from 1 and kept from 0.
        const auto& keptWidth = kept[static_cast<std::size_t>(column - 1)];
        widths.push_back(grid.IsColumnShown(column) ? keptWidth.value_or(grid.WidthOfColumn(column)) : 0);
    }
    return widths;
}

void KeepColumnWidth(const std::string& tabCaption, const std::string& header, int twips)
{
    // A width out of range leaves the one stored earlier in place.
    if (Keepable(header) && ReadKeptColumnWidth(std::to_string(twips)))
        WriteColumnWidthSetting(tabCaption, header, std::to_string(twips));
}

void ForgetColumnWidth(const std::string& tabCaption, const std::string& header)
{
    // Tests the raw text, so an unusable stored value is cleared too, and nothing is written when
    // none is stored.
    if (Keepable(header) && !ReadColumnWidthSettings(tabCaption, {header}).front().empty())
        WriteColumnWidthSetting(tabCaption, header, "");
}

} // namespace hx
