#pragma once
// The grid as plain text for the clipboard and for `--print --format tsv`, in the grid's own
// clipboard text form (GridBlockText): one line a row, each ended by "\n", cells of the shown
// columns separated by tabs.
#include "grid/grid_model.h"

#include <string>

namespace hx {

// The whole table the grid shows, as the grid's block copy of (column 1, header row) to
// (ColumnCount, RowCount) gives it: the header line, then one line a row.
std::string ClipboardText(const GridModel& grid);

} // namespace hx
