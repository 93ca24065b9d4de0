#include "output/clipboard_text.h"

#include <algorithm>

namespace hx {

namespace {

// Tabs and line breaks would split a cell or a row for whatever pastes the text; a CR LF pair
// becomes one space.
void AppendCell(std::string& out, const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
    }
}

} // namespace

std::string BlockText(const GridModel& grid, int firstColumn, int firstRow, int lastColumn, int lastRow)
{
    firstColumn = std::max(firstColumn, 1);
    firstRow = std::max(firstRow, 0);
    lastColumn = std::min(lastColumn, grid.ColumnCount());
    lastRow = std::min(lastRow, grid.RowCount());
    std::string out;
    for (int row = firstRow; row <= lastRow; ++row) {
        bool first = true;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            if (!grid.IsColumnShown(column)) {
                continue;
            }
            if (!first) {
                out += '\t';
            }
            first = false;
            AppendCell(out, grid.DisplayText(column, row));
        }
        out += '\n';
    }
    return out;
}

std::string ClipboardText(const GridModel& grid)
{
    return BlockText(grid, 1, 0, grid.ColumnCount(), grid.RowCount());
}

} // namespace hx
