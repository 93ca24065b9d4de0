#include "output/clipboard_text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hx {
namespace {

// What the window's copy command leaves in the grid's clipboard text.
std::string GridBlockCopy(GridModel& grid)
{
    grid.CursorColumn(1);
    grid.CursorRow(0);
    grid.BlockEndColumn(grid.ColumnCount());
    grid.BlockEndRow(grid.RowCount());
    grid.GridCommand(kGridSelectBlock);
    grid.GridCommand(kGridCopyBlock);
    grid.GridCommand(kGridClearSelection);
    return grid.clipboardText();
}

// The text form itself (shown columns, line ends, cells with tabs) is GridBlockText's and tested
// there; ClipboardText has only to take the whole table, header row included.
TEST(ClipboardText, IsTheGridsBlockCopyOfTheWholeTable)
{
    for (const int rows : {2, 0}) {
        SCOPED_TRACE(rows);
        GridModel grid;
        grid.ColumnCount(3);
        grid.RowCount(rows);
        for (int column = 1; column <= 3; ++column) {
            for (int row = 0; row <= rows; ++row)
                grid.WriteCell(column, row, "c" + std::to_string(column) + "r" + std::to_string(row));
        }
        grid.CursorColumn(2);
        grid.ColumnHidden(true);   // a hidden key column is left out of both
        const std::string text = ClipboardText(grid);
        EXPECT_EQ(text, GridBlockCopy(grid));
        EXPECT_EQ(text.substr(0, text.find('\n')), "c1r0\tc3r0");   // the header line comes first
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), rows + 1);
    }
}

} // namespace
} // namespace hx
