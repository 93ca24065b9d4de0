#pragma once
// The grid as plain text for the clipboard and for `--print --format tsv`: one line a row, cells of
// the shown columns separated by tabs, each line ended by "\n".
#include "platform/grid_model.h"

#include <string>

namespace hx {

// The cells of the block (columns firstColumn..lastColumn, rows firstRow..lastRow, row 0 the header
// row) as the cells show them. Columns that are hidden or have width 0 are left out, as they are
// not on screen. A tab or line break inside a cell becomes a space, so every row stays one line.
std::string BlockText(const GridModel& grid, int firstColumn, int firstRow, int lastColumn, int lastRow);

// The whole table the grid shows: the header line, then one line a row.
std::string ClipboardText(const GridModel& grid);

} // namespace hx
