/*
 * Delegates to the block copy, so both give the same text.
 */
#include "output/clipboard_text.h"

#include "grid/grid_text.h"

namespace hx {

std::string ClipboardText(const GridModel& grid)
{
    return GridBlockText(grid, 1, 0, grid.ColumnCount(), grid.RowCount());
}

} // namespace hx
