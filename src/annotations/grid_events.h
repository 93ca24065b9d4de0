#pragma once
// What the main window's grid does on a click, a header click and a right click: marking the
// current row (and a name cell), sorting by a column, and choosing the context menu.
#include "grid/grid_highlighter.h"
#include "grid/grid_model.h"

#include <string>

namespace hx {

// The marked row's colour, a pale yellow.
inline constexpr Colour kMarkColour = Rgb(255, 255, 200);

// The columns whose cell a click marks too (the links to the sibling viewers).
bool IsNameColumn(const std::string& header);
// The counting and rate columns, sorted descending on their first click.
bool SortsDescendingFirst(const std::string& header);
// The index columns shown as marks, sorted by the hidden value column after them.
bool SortsByValueColumn(const std::string& header);

// The window's sort state: kept across view rebuilds and tab changes.
struct SortState {
    int intSortColumn = 0;   // the column last sorted by a header click
    int intSortOrder = 0;    // 1 ascending, 2 descending
};

// A click on (column, row), grid coordinates (row 0 the header row). On a data cell: the previous
// mark is undone and the clicked row (and on a name column the clicked cell) is marked, leaving the
// grid's cursor on it. On a header cell: the rows are sorted by that column (an index column by its
// value column), the direction toggling on a repeated click of the same column. Failures are
// reported under "sprData_Click"; true when the rows were sorted.
bool GridClick(GridModel& grid, GridHighlighter& highlighter, SortState& sort, int column, int row);

// Sorts the rows again as the last header click left them (after a rebuild of the same view);
// nothing when no column was sorted or the grid has no such column.
void ReapplySort(GridModel& grid, const SortState& sort);

enum class GridContextMenu { None, Horse, Race };

// A right click on (column, row): nothing on the header row; otherwise marks the row (and a 馬名 or
// レース名 cell) and names the menu to show. Failures are reported under "sprData_RightClick".
GridContextMenu GridRightClick(GridModel& grid, GridHighlighter& highlighter, int column, int row);

} // namespace hx
