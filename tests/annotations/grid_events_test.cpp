/*
 * Drives the grid's left and right clicks on a small in-memory grid and checks the row order, the
 * marking and the cursor afterwards. A click on row 0 sorts, with SortState remembering the column
 * and direction between clicks. A click on a data row moves the mark held by GridHighlighter.
 * Grid, highlighter and sort state are shared by all clicks within a test, so the order of the
 * calls matters.
 */
#include "annotations/grid_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hx {
namespace {

// A grid with the given headers and rows of texts; integer columns where asked.
void Fill(GridModel& grid, const std::vector<std::string>& headers, const std::vector<std::vector<std::string>>& rows,
          const std::vector<int>& integerColumns = {})
{
    grid.ColumnCount(static_cast<int>(headers.size()));
    grid.RowCount(static_cast<int>(rows.size()));
    // Columns count from 1 and row 0 holds the headers, so data row r of the vector lands in grid
    // row r + 1.
    for (std::size_t c = 0; c < headers.size(); ++c)
        grid.WriteCell(static_cast<int>(c + 1), 0, headers[c]);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            grid.WriteCell(static_cast<int>(c + 1), static_cast<int>(r + 1), rows[r][c]);
    for (int column : integerColumns) {
        grid.CursorColumn(column);
        // Row -1 addresses the whole column, so the kind applies to all its cells. The kind
        // decides the sort: as integers 10, 7, 3 is descending, whereas as text "10" would come
        // last.
        grid.CursorRow(-1);
        grid.SetCellKind(CellKind::Integer);
    }
}

std::vector<std::string> Column(const GridModel& grid, int column)
{
    std::vector<std::string> texts;
    for (int r = 1; r <= grid.RowCount(); ++r)
        texts.push_back(grid.ReadCell(column, r));
    return texts;
}

class GridEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        highlighter.AttachGrid(grid);
        Fill(grid, {"馬名", "度数", "ＩＤＭ", "ＩＤＭ値", "騎手名"},
             {{"イ", "3", "◎", "55", "騎手A"}, {"ロ", "10", "○", "61", "騎手B"}, {"ハ", "7", "▲", "48", "騎手C"}},
             {2, 4});
    }

    // The highlighter is attached to this grid, so the grid is declared first and outlives it.
    GridModel grid;
    GridHighlighter highlighter;
    SortState sort;
};

// The steps build on each other, because the direction depends on the column clicked before. Order
// 1 is ascending and 2 descending, and the 度数 column starts with 2. A click on ＩＤＭ sorts by the
// numbers in ＩＤＭ値, so 48, 55, 61 gives ハ, イ, ロ, while the state keeps the clicked column 3.
TEST_F(GridEventsTest, HeaderClicksSortAndToggleTheDirection)
{
    struct Step {
        const char* name;
        int column;
        std::vector<std::string> names;
        int order;
    } steps[] = {
        {"name first click ascending", 1, {"イ", "ハ", "ロ"}, 1},
        {"same column again descending", 1, {"ロ", "ハ", "イ"}, 2},
        {"count first click descending", 2, {"ロ", "ハ", "イ"}, 2},
        {"count second click ascending", 2, {"イ", "ハ", "ロ"}, 1},
        {"index by its value column", 3, {"ハ", "イ", "ロ"}, 1},
        {"index again descending", 3, {"ロ", "イ", "ハ"}, 2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(GridClick(grid, highlighter, sort, s.column, 0));
        EXPECT_EQ(Column(grid, 1), s.names);
        EXPECT_EQ(sort.intSortColumn, s.column);
        EXPECT_EQ(sort.intSortOrder, s.order);
    }
}

// Refilling the grid does not reset the SortState. The first click on the new rows therefore
// counts as the second on column 1 and sorts descending.
TEST_F(GridEventsTest, TheSortStateOutlivesAFreshGrid)
{
    GridClick(grid, highlighter, sort, 1, 0);
    Fill(grid, {"馬名", "度数"}, {{"ア", "1"}, {"ウ", "2"}, {"イ", "3"}}, {2});
    GridClick(grid, highlighter, sort, 1, 0);   // same column number as before: reversed
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"ウ", "イ", "ア"}));
    EXPECT_EQ(sort.intSortOrder, 2);
}

TEST_F(GridEventsTest, ClicksMarkTheRowAndANameCellAndMoveTheCursor)
{
    // Taken before any click, to check later that moving the mark gives row 2 its former colour
    // back.
    const Colour back = grid.Cell(2, 2).back;
    EXPECT_FALSE(GridClick(grid, highlighter, sort, 5, 2));   // 騎手名: a name column
    EXPECT_EQ(grid.CursorRow(), 2);
    EXPECT_EQ(grid.CursorColumn(), 5);
    EXPECT_EQ(grid.Cell(2, 2).back, kMarkColour);
    // The name cell is the marked cell; it is framed by the window and takes the row's colour.
    EXPECT_EQ(highlighter.MarkedCellColumn(), 5);
    EXPECT_EQ(grid.Cell(5, 2).back, kMarkColour);
    EXPECT_EQ(grid.Cell(5, 2).fore, kBlack);

    GridClick(grid, highlighter, sort, 2, 3);   // 度数: marks the row only
    EXPECT_EQ(grid.CursorRow(), 3);
    EXPECT_EQ(grid.Cell(2, 2).back, back);
    EXPECT_EQ(grid.Cell(5, 2).back, kWhite);
    EXPECT_EQ(grid.Cell(2, 3).back, kMarkColour);
    EXPECT_EQ(grid.Cell(2, 3).fore, kBlack);
    EXPECT_FALSE(highlighter.MarkedCellColumn());
}

// Neither the marked row nor its old position may keep the colour once the rows have moved, so
// every cell is checked.
TEST_F(GridEventsTest, ASortLeavesNoCellMarked)
{
    GridClick(grid, highlighter, sort, 1, 2);
    ASSERT_EQ(grid.Cell(1, 2).back, kMarkColour);
    GridClick(grid, highlighter, sort, 2, 0);
    for (int r = 1; r <= grid.RowCount(); ++r)
        for (int c = 1; c <= grid.ColumnCount(); ++c)
            EXPECT_EQ(grid.Cell(c, r).back, kWhite) << c << "," << r;
}

TEST_F(GridEventsTest, RightClicksMarkAndChooseTheMenu)
{
    Fill(grid, {"馬名", "レース名", "騎手名"}, {{"イ", "有馬記念", "騎手A"}, {"ロ", "阪神C", "騎手B"}});
    struct Case {
        const char* name;
        int column, row;
        GridContextMenu menu;
        bool cellMarked;
    } cases[] = {
        {"horse name", 1, 2, GridContextMenu::Horse, true},
        {"race name", 2, 1, GridContextMenu::Race, true},
        {"jockey name: mark, no menu", 3, 2, GridContextMenu::None, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GridRightClick(grid, highlighter, c.column, c.row), c.menu);
        EXPECT_EQ(grid.CursorRow(), c.row);
        EXPECT_EQ(grid.Cell(c.column, c.row).back, kMarkColour);
        EXPECT_EQ(highlighter.MarkedCellColumn(), c.cellMarked ? std::optional<int>(c.column) : std::nullopt);
    }
}

// Row 3 is marked first, so that a header right click which moved the cursor, dropped the mark or
// sorted the rows would show.
TEST_F(GridEventsTest, ARightClickOnTheHeaderRowDoesNothing)
{
    GridClick(grid, highlighter, sort, 1, 3);
    EXPECT_EQ(GridRightClick(grid, highlighter, 1, 0), GridContextMenu::None);
    EXPECT_EQ(grid.CursorRow(), 3);
    EXPECT_EQ(grid.Cell(2, 3).back, kMarkColour);
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"イ", "ロ", "ハ"}));
}

} // namespace
} // namespace hx
