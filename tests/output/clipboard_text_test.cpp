#include "output/clipboard_text.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

// Four columns: a shown one, a hidden key column, one of width 0 and another shown one.
class ClipboardTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.ColumnCount(4);
        grid.RowCount(2);
        const char* headers[] = {"馬名", "レースキー", "馬番", "騎手名"};
        for (int column = 1; column <= 4; ++column) {
            grid.WriteCell(column, 0, headers[column - 1]);
            for (int row = 1; row <= 2; ++row)
                grid.WriteCell(column, row, std::string(headers[column - 1]) + std::to_string(row));
        }
        grid.CursorColumn(2);
        grid.ColumnHidden(true);
        grid.WidthOfColumn(3, 0);
    }

    // What the window's copy command leaves in the grid's clipboard text.
    std::string GridBlockCopy()
    {
        grid.CursorColumn(1);
        grid.CursorRow(0);
        grid.BlockEndColumn(grid.ColumnCount());
        grid.BlockEndRow(grid.RowCount());
        grid.GridCommand(2);
        grid.GridCommand(22);
        grid.GridCommand(14);
        return grid.clipboardText();
    }

    GridModel grid;
};

TEST_F(ClipboardTextTest, HeaderLineThenOneLineARowOfTheShownColumns)
{
    EXPECT_EQ(ClipboardText(grid), "馬名\t騎手名\n馬名1\t騎手名1\n馬名2\t騎手名2\n");
}

TEST_F(ClipboardTextTest, EmptyGridGivesTheHeaderLineOnly)
{
    grid.RowCount(0);
    EXPECT_EQ(ClipboardText(grid), "馬名\t騎手名\n");
}

TEST_F(ClipboardTextTest, IsWhatTheGridsBlockCopyOfTheWholeTableGives)
{
    grid.WriteCell(1, 1, "a\tb\r\nc");
    const std::string text = ClipboardText(grid);
    EXPECT_EQ(text, GridBlockCopy());
    EXPECT_EQ(text, "馬名\t騎手名\na b c\t騎手名1\n馬名2\t騎手名2\n");
}

} // namespace
} // namespace hx
