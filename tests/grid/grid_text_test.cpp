/*
 * Compares the tab-separated text GridBlockText makes of a grid block with exact strings. The
 * fixture fills a small grid where the text of a cell names its column and row, so a cell taken
 * from the wrong place shows at once; the tests then vary the block or the cell contents.
 */
#include "grid/grid_text.h"

#include "grid/grid_model.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

// Four columns: a shown one, a hidden key column, one of width 0 and another shown one.
class GridTextTest : public ::testing::Test {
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
        // ColumnHidden acts on the cursor's column, so the cursor goes there first.
        grid.CursorColumn(2);
        grid.ColumnHidden(true);
        grid.WidthOfColumn(3, 0);
    }

    GridModel grid;
};

TEST_F(GridTextTest, OneLineARowOfTheShownColumnsEachEndedByALineFeed)
{
    EXPECT_EQ(GridBlockText(grid, 1, 0, 4, 2), "馬名\t騎手名\n馬名1\t騎手名1\n馬名2\t騎手名2\n");
}

TEST_F(GridTextTest, TabsAndLineBreaksInACellKeepTheRowOnOneLine)
{
    grid.WriteCell(1, 1, "a\tb\r\nc\nd\re");
    EXPECT_EQ(GridBlockText(grid, 1, 1, 4, 1), "a b c d e\t騎手名1\n");
}

TEST_F(GridTextTest, BlockIsClippedToTheGrid)
{
    // Column 0 and whatever lies past column 4 and row 2 drop out, leaving row 2.
    EXPECT_EQ(GridBlockText(grid, 0, 2, 9, 9), "馬名2\t騎手名2\n");
}

TEST_F(GridTextTest, CellsShowAsTheyAreDisplayed)
{
    grid.CursorColumn(4);
    grid.CursorRow(1);
    grid.SetCellKind(CellKind::Decimal);
    grid.DecimalCount(0);
    grid.ShowCurrency(true);
    grid.ShowThousands(true);
    grid.Text("12345");
    EXPECT_EQ(GridBlockText(grid, 1, 1, 4, 1), "馬名1\t\u00A512,345\n");
}

} // namespace
} // namespace hx
