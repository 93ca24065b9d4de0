/*
 * Turns clicks on the grid into row and cell marks, sorting and the choice of a context menu. The
 * grid's cursor is the only record here of where the current mark stands, so each path undoes the
 * old mark before it sets a new one or sorts. A header click updates the caller's SortState and
 * then sorts through ReapplySort, which can also be called alone to repeat the last sort.
 * Exceptions are logged and end the click without a result.
 */
#include "annotations/grid_events.h"

#include "platform/log_service.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string_view>

namespace hx {

namespace {

constexpr std::array<std::string_view, 9> kNameColumns = {"馬名",   "レース名", "騎手名",   "調教師名", "馬主名",
                                                          "生産者名", "父馬名",   "母馬名", "母父馬名"};
constexpr std::array<std::string_view, 10> kDescendingFirst = {"度数",       "１着数",     "２着数", "３着数",
                                                               "着外数",     "単勝回収率", "複勝回収率",
                                                               "勝率",       "連対率",     "複勝率"};
constexpr std::array<std::string_view, 3> kValueColumnSorted = {"ＩＤＭ", "オ指", "パ指"};
constexpr std::string_view kHorseNameHeader = "馬名";
constexpr std::string_view kRaceNameHeader = "レース名";

constexpr long kErrUnexpected = 5;

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& list, const std::string& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// Undoes the current mark: the cell and the row the cursor stands on.
void UnmarkCurrent(GridModel& grid, GridHighlighter& highlighter)
{
    highlighter.MarkCell(grid.CursorColumn(), grid.CursorRow(), false, 0);
    highlighter.MarkRow(grid.CursorRow(), false, kMarkColour);
}

void SortByHeader(GridModel& grid, GridHighlighter& highlighter, SortState& sort, int column)
{
    // The cell mark goes too: a sorted grid forgets its marks, and a cell left reversed would keep
    // its swapped colours in whatever row it moved to.
    UnmarkCurrent(grid, highlighter);
    const std::string header = grid.ReadCell(column, 0);
    if (column == sort.intSortColumn) {
        // A repeated click flips the direction: 度数 starts at 2, then goes to 1, then 2 again.
        // Returning to a column after sorting by another starts from its first direction again.
        sort.intSortOrder = sort.intSortOrder == 1 ? 2 : 1;
    } else {
        sort.intSortOrder = SortsDescendingFirst(header) ? 2 : 1;
        sort.intSortColumn = column;
    }
    ReapplySort(grid, sort);
}

} // namespace

void ReapplySort(GridModel& grid, const SortState& sort)
{
    const int column = sort.intSortColumn;
    // Order 0 means that no header was clicked yet. The column check covers a grid that was
    // rebuilt with fewer columns.
    if (sort.intSortOrder == 0 || column < 1 || column > grid.ColumnCount())
        return;
    const std::string header = grid.ReadCell(column, 0);
    // The block runs from cell (1, 1) to the last row and column, so whole rows move together and
    // header row 0 stays in place.
    grid.CursorRow(1);
    grid.CursorColumn(1);
    grid.BlockEndRow(grid.RowCount());
    grid.BlockEndColumn(grid.ColumnCount());
    grid.SortAxis(0);
    // The state keeps the clicked column, not the one sorted by. For ＩＤＭ in column 5 the key is
    // column 6, while a second click on 5 still counts as a repeat.
    grid.SortKeyColumn(1, SortsByValueColumn(header) ? column + 1 : column);
    grid.SortKeyDirection(1, sort.intSortOrder);
    grid.GridCommand(kGridSortBlock);
}

namespace {

// The undo must come first, while the cursor still stands on the old mark.
void MarkClicked(GridModel& grid, GridHighlighter& highlighter, int column, int row, bool markCell)
{
    UnmarkCurrent(grid, highlighter);
    if (markCell)
        highlighter.MarkCell(column, row, true, 0);
    highlighter.MarkRow(row, true, kMarkColour);
}

void Report(const char* procedure, const std::exception& e)
{
    logService().WriteLog({kErrUnexpected, e.what()}, procedure, false, false);
}

} // namespace

bool IsNameColumn(const std::string& header)
{
    return Contains(kNameColumns, header);
}

bool SortsDescendingFirst(const std::string& header)
{
    return Contains(kDescendingFirst, header);
}

bool SortsByValueColumn(const std::string& header)
{
    return Contains(kValueColumnSorted, header);
}

bool GridClick(GridModel& grid, GridHighlighter& highlighter, SortState& sort, int column, int row)
{
    try {
        if (row == 0) {
            SortByHeader(grid, highlighter, sort, column);
            // Reached only when the sort finished; an exception on the way leads to false below.
            return true;
        }
        MarkClicked(grid, highlighter, column, row, IsNameColumn(grid.ReadCell(column, 0)));
    } catch (const std::exception& e) {
        Report("sprData_Click", e);
    }
    return false;
}

GridContextMenu GridRightClick(GridModel& grid, GridHighlighter& highlighter, int column, int row)
{
    if (row == 0)
        return GridContextMenu::None;
    try {
        const std::string header = grid.ReadCell(column, 0);
        // Marks a cell only for the two headers that have a menu, where a left click does so for
        // all nine name columns. A right click on 騎手名 marks just the row and returns None.
        MarkClicked(grid, highlighter, column, row, header == kHorseNameHeader || header == kRaceNameHeader);
        if (header == kHorseNameHeader)
            return GridContextMenu::Horse;
        if (header == kRaceNameHeader)
            return GridContextMenu::Race;
    } catch (const std::exception& e) {
        Report("sprData_RightClick", e);
    }
    return GridContextMenu::None;
}

} // namespace hx
