/*
 * Checks the HTML table ClipboardHtml makes of a grid, first for the whole grid and then for a
 * block of it. One grid is filled and formatted through its cursor, and the test searches the
 * result for whole tags, or for texts that must not be there.
 */
#include "output/clipboard_html.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

TEST(ClipboardHtml, KeepsColoursBoldAlignmentOfTheShownCellsOfTheBlock)
{
    GridModel grid;
    grid.ColumnCount(3);
    grid.RowCount(2);
    const char* texts[3][3] = {{"馬名", "隠", "払戻"}, {"<A&B>", "k", "1230"}, {"馬B", "k", ""}};
    for (int row = 0; row <= 2; ++row)
        for (int column = 1; column <= 3; ++column)
            grid.WriteCell(column, row, texts[row][column - 1]);
    // The cursor picks what the next setters act on, so each move has to come before them.
    grid.CursorColumn(2);
    grid.ColumnHidden(true);
    grid.CursorColumn(3);
    grid.CursorRow(1);
    grid.SetCellKind(CellKind::Decimal);
    grid.DecimalCount(0);
    grid.ShowCurrency(true);
    grid.ShowThousands(true);
    grid.SetCellAlign(CellAlign::Right);
    grid.CellBold(true);
    grid.WriteCellColours(1, 1, Rgb(255, 0, 0), Rgb(0, 0, 255));

    const std::string whole = ClipboardHtml(grid);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // check.
    EXPECT_EQ(whole.rfind("<meta charset=\"utf-8\"><table ", 0), 0u);
    EXPECT_NE(whole.find("<th style=\"color:#000000;background-color:#ffffff;text-align:left;font-weight:bold\">馬名</th>"),
              std::string::npos);
    EXPECT_NE(whole.find("<td style=\"color:#ff0000;background-color:#0000ff;text-align:left;font-weight:normal\">"
                         "&lt;A&amp;B&gt;</td>"),
              std::string::npos);
    // The stored 1230 comes out as the grid displays it, with currency sign and thousands comma.
    EXPECT_NE(whole.find("text-align:right;font-weight:bold\">\u00A51,230</td>"), std::string::npos);
    EXPECT_EQ(whole.find("隠"), std::string::npos);   // a hidden column stays out, as in the text
    EXPECT_EQ(whole.find(">k<"), std::string::npos);

    // A block: rows 1 and 2 of the first column only.
    const std::string block = ClipboardHtml(grid, 1, 1, 1, 2);
    EXPECT_EQ(block.find("馬名"), std::string::npos);
    EXPECT_NE(block.find("馬B"), std::string::npos);
    EXPECT_EQ(block.find("1,230"), std::string::npos);
    EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 4);   // meta and table, two rows, end
}

} // namespace
} // namespace hx
