/*
 * Checks how a grid is cut into printed pages. LayOutPrint takes column widths, a row count, the
 * number of frozen columns and the page measures, and returns a scale and a list of pages, each
 * with its range of rows and its placed columns. PageWidth shrinks the table until all columns fit
 * side by side, while SplitColumns keeps the size and spreads the columns over several pages. The
 * tests compare the pages with worked examples, and most then pass the layout to a shared check of
 * the rules that hold for any grid with cells.
 */
#include "output/print_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace hx {
namespace {

// A page 10000 twips wide whose grid area holds exactly seven rows of 100 twips under a header
// of 100 (caption 100, footer 100).
PrintMetrics Page(double height = 1000)
{
    PrintMetrics m;
    m.pageWidth = 10000;
    m.pageHeight = height;
    m.captionHeight = 100;
    m.footerHeight = 100;
    m.headerHeight = 100;
    m.rowHeight = 100;
    return m;
}

// Drops position and width, so that a page can be compared with a plain list of column numbers in
// printed order.
std::vector<int> ColumnsOf(const PrintPage& page)
{
    std::vector<int> columns;
    for (const PrintColumn& c : page.columns)
        columns.push_back(c.column);
    return columns;
}

// What holds for every layout: each printed column is on exactly one page of every band of rows,
// each row on exactly one band, the repeated columns first, placed side by side from 0, pages
// numbered 1, 2, 3 ...
void ExpectCoversGrid(const PrintLayout& layout, const std::vector<int>& widths, int rows)
{
    // Keyed by the first row of a page, which pages lying side by side share. The multiset is
    // tested for at least one entry because frozen columns come again on each of those pages.
    std::map<int, std::multiset<int>> columnsPerFirstRow;
    std::set<int> rowsSeen;
    int number = 1;
    for (const PrintPage& page : layout.pages) {
        EXPECT_EQ(page.number, number++);
        double x = 0;
        for (const PrintColumn& c : page.columns) {
            EXPECT_DOUBLE_EQ(c.x, x);
            // Column numbers start at 1 and the vector at 0. Positions and widths are in unscaled
            // twips: they must equal the grid's own widths even when the layout's scale is 0.5.
            EXPECT_EQ(c.width, widths.at(static_cast<std::size_t>(c.column - 1)));
            x += c.width;
        }
        // Pages side by side repeat the same rows; the set counts each row once.
        for (int row = page.firstRow; row <= page.lastRow; ++row)
            rowsSeen.insert(row);
        for (int column : ColumnsOf(page))
            columnsPerFirstRow[page.firstRow].insert(column);
    }
    EXPECT_EQ(static_cast<int>(rowsSeen.size()), rows);
    for (const auto& [first, columns] : columnsPerFirstRow) {
        for (std::size_t i = 0; i < widths.size(); ++i) {
            if (widths[i] > 0) {
                EXPECT_GE(columns.count(static_cast<int>(i) + 1), 1u) << "column " << i + 1 << " rows from " << first;
            }
        }
    }
}

TEST(PrintLayoutTest, RowsGoOnAsManyPagesAsTheyNeedWithTheHeaderOnEach)
{
    // Rows get what is left after caption, footer and header: 1000 - 300 = 700 holds seven, 999 -
    // 300 = 699 holds six. At 350 just 50 is left, less than one row, yet each page takes one, so
    // the layout still moves forward and ends.
    const struct {
        const char* name;
        double pageHeight;
        int rows;
        std::vector<std::pair<int, int>> pages;   // first and last row of each page
    } cases[] = {
        {"seven rows fill one page", 1000, 7, {{1, 7}}},
        {"the eighth goes to the next", 1000, 8, {{1, 7}, {8, 8}}},
        {"a twip short holds six", 999, 7, {{1, 6}, {7, 7}}},
        {"fifteen rows on three pages", 1000, 15, {{1, 7}, {8, 14}, {15, 15}}},
        {"a page too low for one row still takes one", 350, 2, {{1, 1}, {2, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> widths{1000, 2000, 3000};
        const PrintLayout layout = LayOutPrint(widths, c.rows, 0, Page(c.pageHeight), PrintFit::PageWidth);
        EXPECT_DOUBLE_EQ(layout.scale, 1.0);
        ASSERT_EQ(layout.pages.size(), c.pages.size());
        for (std::size_t i = 0; i < c.pages.size(); ++i) {
            EXPECT_EQ(layout.pages[i].firstRow, c.pages[i].first);
            EXPECT_EQ(layout.pages[i].lastRow, c.pages[i].second);
            EXPECT_EQ(ColumnsOf(layout.pages[i]), (std::vector<int>{1, 2, 3}));
        }
        ExpectCoversGrid(layout, widths, c.rows);
    }
}

TEST(PrintLayoutTest, PageWidthShrinksAWideTableAndItsRowsButNeverEnlarges)
{
    // 20000 twips of columns on a 10000 wide page: half size, so rows and header are 50 high and a
    // page holds (1000 - 200 - 50) / 50 = 15 rows.
    const std::vector<int> wide{5000, 0, 5000, 10000};
    const PrintLayout shrunk = LayOutPrint(wide, 30, 0, Page(), PrintFit::PageWidth);
    // The scale is 10000 / 20000. Caption and footer keep their full 200 twips; only header and
    // rows shrink.
    EXPECT_DOUBLE_EQ(shrunk.scale, 0.5);
    ASSERT_EQ(shrunk.pages.size(), 2u);
    EXPECT_EQ(shrunk.pages[0].lastRow, 15);
    EXPECT_EQ(ColumnsOf(shrunk.pages[0]), (std::vector<int>{1, 3, 4}));   // the hidden column is left out
    ExpectCoversGrid(shrunk, wide, 30);

    // Fitting 2000 twips to a width of 10000 would give a scale of 5, so 1 is the upper limit.
    const PrintLayout narrow = LayOutPrint({1000, 1000}, 3, 0, Page(), PrintFit::PageWidth);
    EXPECT_DOUBLE_EQ(narrow.scale, 1.0);
}

TEST(PrintLayoutTest, SplitColumnsRepeatsTheFrozenColumnsOnEveryPageAcrossThenDown)
{
    // Two frozen columns of 1000, then five of 3000: two fit beside the frozen ones on a page.
    const std::vector<int> widths{1000, 1000, 3000, 3000, 3000, 3000, 3000};
    const PrintLayout layout = LayOutPrint(widths, 10, 2, Page(), PrintFit::SplitColumns);
    EXPECT_DOUBLE_EQ(layout.scale, 1.0);
    // Frozen 2000 plus two columns of 3000 makes 8000; a third would reach 11000 and goes to the
    // next page. Ten rows at seven a page need two bands of rows, hence 2 × 3 = 6 pages.
    const std::vector<std::vector<int>> bands{{1, 2, 3, 4}, {1, 2, 5, 6}, {1, 2, 7}};
    ASSERT_EQ(layout.pages.size(), 6u);
    for (std::size_t i = 0; i < layout.pages.size(); ++i) {
        SCOPED_TRACE(i);
        // The column group changes fastest: pages 1 to 3 show rows from 1 on, pages 4 to 6 rows
        // from 8 on.
        EXPECT_EQ(ColumnsOf(layout.pages[i]), bands[i % 3]);
        EXPECT_EQ(layout.pages[i].firstRow, i < 3 ? 1 : 8);
    }
    ExpectCoversGrid(layout, widths, 10);
}

TEST(PrintLayoutTest, SplitColumnsEdgeCases)
{
    // Columns that add up to exactly 10000 still share a page; one more twip starts the next. A
    // column too wide for the space beside the frozen ones is placed there all the same, as with
    // 2000 + 9000. If the frozen columns fill the page by themselves, they are not repeated,
    // because nothing else would fit beside them. A frozen count above the number of columns means
    // all of them.
    const struct {
        const char* name;
        std::vector<int> widths;
        int frozen;
        std::vector<std::vector<int>> bands;
    } cases[] = {
        {"no frozen columns", {6000, 4000, 1}, 0, {{1, 2}, {3}}},
        {"a hidden frozen column is not printed", {0, 2000, 9000}, 2, {{2, 3}}},
        {"frozen columns filling the page are printed once", {6000, 4000, 3000}, 2, {{1, 2}, {3}}},
        {"a column wider than the page gets a page of its own", {1000, 12000, 1000}, 1, {{1, 2}, {1, 3}}},
        {"only frozen columns", {1000, 1000}, 2, {{1, 2}}},
        {"more frozen columns than the grid has", {1000, 1000}, 8, {{1, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PrintLayout layout = LayOutPrint(c.widths, 3, c.frozen, Page(), PrintFit::SplitColumns);
        ASSERT_EQ(layout.pages.size(), c.bands.size());
        for (std::size_t i = 0; i < c.bands.size(); ++i)
            EXPECT_EQ(ColumnsOf(layout.pages[i]), c.bands[i]);
        ExpectCoversGrid(layout, c.widths, 3);
    }
}

// No rows, only columns of width 0, and no columns at all end alike: a single page whose first row
// lies after its last, so a loop over its rows does nothing.
TEST(PrintLayoutTest, AGridWithoutRowsOrColumnsGetsOnePageWithoutCells)
{
    for (const auto& [widths, rows] : {std::pair{std::vector<int>{1000}, 0}, std::pair{std::vector<int>{0, 0}, 4},
                                       std::pair{std::vector<int>{}, 4}}) {
        const PrintLayout layout = LayOutPrint(widths, rows, 0, Page(), PrintFit::SplitColumns);
        ASSERT_EQ(layout.pages.size(), 1u);
        EXPECT_TRUE(layout.pages[0].columns.empty());
        EXPECT_GT(layout.pages[0].firstRow, layout.pages[0].lastRow);
    }
}

// Columns that are not printed keep their place as 0 instead of being dropped, so that index + 1
// remains the column number the layout works with.
TEST(PrintLayoutTest, PrintedWidthsLeaveOutHiddenAndZeroWidthColumns)
{
    GridModel grid;
    grid.ColumnCount(3);
    grid.WidthOfColumn(1, 700);
    grid.WidthOfColumn(2, 0);
    grid.CursorColumn(3);
    grid.ColumnHidden(true);
    EXPECT_EQ(PrintedColumnWidths(grid), (std::vector<int>{700, 0, 0}));
}

TEST(PrintLayoutTest, CaptionAndPageNumber)
{
    // The digits are shown as a date with slashes, and a full-width space separates it from the
    // tab name.
    EXPECT_EQ(PrintCaption(*Day::FromDigits("20261220"), "レース一覧"), "今日の分析 - 2026/12/20　レース一覧");
    EXPECT_EQ(PageNumberText(2, 13), "2 / 13");
}

} // namespace
} // namespace hx
