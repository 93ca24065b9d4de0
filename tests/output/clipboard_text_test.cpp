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
            grid.WidthOfColumn(column, 1000);
            for (int row = 1; row <= 2; ++row) {
                grid.WriteCell(column, row, std::string(headers[column - 1]) + std::to_string(row));
            }
        }
        grid.CursorColumn(2);
        grid.ColumnHidden(true);
        grid.WidthOfColumn(3, 0);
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

TEST_F(ClipboardTextTest, TabsAndLineBreaksInACellKeepTheRowOnOneLine)
{
    grid.WriteCell(1, 1, "a\tb\r\nc\nd\re");
    EXPECT_EQ(BlockText(grid, 1, 1, 4, 1), "a b c d e\t騎手名1\n");
}

TEST_F(ClipboardTextTest, BlockIsClippedToTheGrid)
{
    EXPECT_EQ(BlockText(grid, 0, 2, 9, 9), "馬名2\t騎手名2\n");
}

} // namespace
} // namespace hx
