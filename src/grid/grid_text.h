#pragma once
// The grid's clipboard text form: what GridCommand 22 copies, what the window puts on the clipboard
// and what `--print --format tsv` writes.
#include <string>

namespace hx {

class GridModel;

// The cells of the block (columns firstColumn..lastColumn, rows firstRow..lastRow, row 0 the header
// row; the bounds are clipped to the grid) as the cells show them: cells separated by tabs, one
// line a row, each line ended by "\n". Columns that are hidden or have width 0 are left out, as
// they are not on screen. A tab or line break inside a cell becomes a space (a CR LF pair one
// space), so every row stays one line.
std::string GridBlockText(const GridModel& grid, int firstColumn, int firstRow, int lastColumn, int lastRow);

} // namespace hx
