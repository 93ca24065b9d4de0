/*
 * Builds tab-separated text from a block of the grid: the bounds are clipped once, then the rows
 * are walked in order and each shown cell's text is filtered on its way into one string.
 */
#include "grid/grid_text.h"

#include "grid/grid_model.h"

#include <algorithm>

namespace hx {

namespace {

void appendCell(std::string& out, const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only the CR is dropped here; the LF after it becomes the space, so "a\r\nb" gives "a b".
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
    }
}

} // namespace

std::string GridBlockText(const GridModel& grid, int firstColumn, int firstRow, int lastColumn, int lastRow)
{
    firstColumn = std::max(firstColumn, 1);
    firstRow = std::max(firstRow, 0);
    lastColumn = std::min(lastColumn, grid.ColumnCount());
    lastRow = std::min(lastRow, grid.RowCount());
    std::string out;
    for (int row = firstRow; row <= lastRow; ++row) {
        // A flag rather than the column number decides on the tab, since the block's first columns
        // may be hidden.
        bool firstCell = true;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            if (!grid.IsColumnShown(column))
                continue;
            if (!firstCell)
                out += '\t';
            firstCell = false;
            appendCell(out, grid.DisplayText(column, row));
        }
        out += '\n';
    }
    return out;
}

} // namespace hx
