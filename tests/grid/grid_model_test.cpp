/*
 * Exercises the grid model: column inserts, block sorts, shown texts, row counts, copying and the
 * generation counter. Row 0 holds the headers; data rows and columns count from 1. Many calls act
 * through shared state: a test first puts the cursor on a cell, or on -1 for a whole row, column
 * or grid, then sets a property or runs a GridCommand. A block command also needs the block's end,
 * and a sort its keys, set before it runs.
 */
#include "grid/grid_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hx {
namespace {

// A grid of texts: rows[0] the headers, the others the data rows.
GridModel gridOf(const std::vector<std::vector<std::string>>& rows)
{
    GridModel grid;
    // The header row alone sets the column count, so rows must hold at least the headers.
    grid.ColumnCount(static_cast<int>(rows[0].size()));
    grid.RowCount(static_cast<int>(rows.size()) - 1);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            grid.WriteCell(static_cast<int>(c) + 1, static_cast<int>(r), rows[r][c]);
    return grid;
}

// The texts of one column from row 1 down; the header is left out.
std::vector<std::string> columnTexts(const GridModel& grid, int column)
{
    std::vector<std::string> texts;
    for (int r = 1; r <= grid.RowCount(); ++r)
        texts.push_back(grid.ReadCell(column, r));
    return texts;
}

TEST(GridModel, InsertColumnShiftsTextsWidthsAndHiddenFlagsRight)
{
    GridModel grid = gridOf({{"A", "B", "C"}, {"a1", "b1", "c1"}, {"a2", "b2", "c2"}});
    for (int c = 1; c <= 3; ++c)
        grid.WidthOfColumn(c, 100 * c);
    grid.CursorColumn(2);
    grid.ColumnHidden(true);

    // Room is made first: an insert keeps the column count and pushes the last column out, so at a
    // count of 3 column C would be lost.
    grid.ColumnCount(4);
    grid.CursorColumn(3);
    // Inserts at column 3: C moves to 4 with its texts and width, while A and the hidden B, left
    // of the cursor, stay as they are.
    grid.GridCommand(kGridInsertColumn);

    EXPECT_EQ(grid.ColumnCount(), 4);
    const std::vector<std::string> headers{"A", "B", "", "C"};
    const std::vector<std::string> row2{"a2", "b2", "", "c2"};
    const std::vector<int> widths{100, 200, kDefaultColumnWidth, 300};
    const std::vector<bool> hidden{false, true, false, false};
    for (int c = 1; c <= 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(grid.ReadCell(c, 0), headers[c - 1]);
        EXPECT_EQ(grid.ReadCell(c, 2), row2[c - 1]);
        EXPECT_EQ(grid.WidthOfColumn(c), widths[c - 1]);
        EXPECT_EQ(grid.IsColumnHidden(c), hidden[c - 1]);
    }
}

TEST(GridModel, InsertedColumnCellsAreDefault)
{
    GridModel grid = gridOf({{"A", "B"}, {"1", "2"}});
    grid.CursorColumn(1);
    grid.CursorRow(1);
    // The old cell gets a kind and a colour of its own, to show that the new column 1 starts as
    // white Text and that the old cell moves to (2,1) still Decimal.
    grid.SetCellKind(CellKind::Decimal);
    grid.BackColor(kRed);
    grid.ColumnCount(3);
    grid.GridCommand(kGridInsertColumn);
    EXPECT_EQ(grid.Cell(1, 1).kind, CellKind::Text);
    EXPECT_EQ(grid.Cell(1, 1).back, kWhite);
    EXPECT_EQ(grid.Cell(2, 1).kind, CellKind::Decimal);
    EXPECT_EQ(grid.ReadCell(2, 1), "1");
    EXPECT_EQ(grid.ReadCell(3, 1), "2");
}

// Columns inserted in the middle keep their place through every later change of the grid's shape:
// more columns, fewer columns (the last ones go), more rows, a sort of a block of columns.
TEST(GridModel, InsertedColumnsKeepTheirPlaceThroughLaterChanges)
{
    GridModel grid = gridOf({{"A", "B", "C"}, {"a1", "b1", "c1"}, {"a2", "b2", "c2"}});
    // Makes room, inserts and labels the new column, so that it can be followed by its texts. It
    // fills rows 1 and 2 only, which suits the two data rows here.
    const auto insertAt = [&grid](int column, const std::string& header) {
        grid.ColumnCount(grid.ColumnCount() + 1);
        grid.CursorColumn(column);
        grid.GridCommand(kGridInsertColumn);
        grid.WriteCell(column, 0, header);
        grid.WriteCell(column, 1, header + "1");
        grid.WriteCell(column, 2, header + "2");
    };
    const auto headers = [&grid] {
        std::vector<std::string> texts;
        for (int c = 1; c <= grid.ColumnCount(); ++c)
            texts.push_back(grid.ReadCell(c, 0));
        return texts;
    };
    insertAt(2, "X");
    insertAt(1, "Y");
    EXPECT_EQ(headers(), (std::vector<std::string>{"Y", "A", "X", "B", "C"}));

    // A sixth column without a header, marked by z2 in row 2: the insert of W at 6 must move that
    // text to column 7.
    grid.ColumnCount(6);
    grid.WriteCell(6, 2, "z2");
    insertAt(6, "W");
    EXPECT_EQ(headers(), (std::vector<std::string>{"Y", "A", "X", "B", "C", "W", ""}));
    EXPECT_EQ(grid.ReadCell(7, 2), "z2");
    // Without room made first, the last column goes.
    grid.CursorColumn(5);
    grid.GridCommand(kGridInsertColumn);
    EXPECT_EQ(headers(), (std::vector<std::string>{"Y", "A", "X", "B", "", "C", "W"}));
    EXPECT_EQ(grid.ReadCell(5, 2), "");

    grid.ColumnCount(4);
    EXPECT_EQ(headers(), (std::vector<std::string>{"Y", "A", "X", "B"}));
    grid.ColumnCount(5);
    EXPECT_EQ(grid.ReadCell(5, 1), "");
    grid.RowCount(3);
    EXPECT_EQ(grid.ReadCell(3, 3), "");

    // The block runs from the cursor at (2,1) to (3,2), so A and X are sorted together and Y and B
    // keep their rows. Direction 2 is descending: a2 comes first and X2 travels with it.
    grid.CursorColumn(2);
    grid.CursorRow(1);
    grid.BlockEndColumn(3);
    grid.BlockEndRow(2);
    grid.SortKeyColumn(1, 2);
    grid.SortKeyDirection(1, 2);
    grid.GridCommand(kGridSortBlock);
    EXPECT_EQ(columnTexts(grid, 1), (std::vector<std::string>{"Y1", "Y2", ""}));
    EXPECT_EQ(columnTexts(grid, 2), (std::vector<std::string>{"a2", "a1", ""}));
    EXPECT_EQ(columnTexts(grid, 3), (std::vector<std::string>{"X2", "X1", ""}));
    EXPECT_EQ(columnTexts(grid, 4), (std::vector<std::string>{"b1", "b2", ""}));
}

struct SortCase {
    const char* name;
    CellKind kind;
    // 1 sorts ascending, 2 descending, as passed to SortKeyDirection.
    int direction;
    std::vector<std::string> keys;
    std::vector<std::string> sortedTags;   // the second column, which tells rows apart
};

class GridSort : public testing::TestWithParam<SortCase> {};

TEST_P(GridSort, SortsBlockRowsStably)
{
    const SortCase& sc = GetParam();
    std::vector<std::vector<std::string>> rows{{"key", "tag"}};
    // Tags follow the starting order: the first key gets a, the second b. Rows with equal keys can
    // then be told apart, and a stable sort must keep their tags in order.
    for (std::size_t i = 0; i < sc.keys.size(); ++i)
        rows.push_back({sc.keys[i], std::string(1, static_cast<char>('a' + i))});
    GridModel grid = gridOf(rows);
    grid.CursorColumn(1);
    grid.CursorRow(-1);
    grid.SetCellKind(sc.kind);

    // The cursor goes back to a real cell because it is the block's first corner; the last row and
    // column are the other.
    grid.CursorRow(1);
    grid.CursorColumn(1);
    grid.BlockEndRow(grid.RowCount());
    grid.BlockEndColumn(grid.ColumnCount());
    grid.SortAxis(0);
    grid.SortKeyColumn(1, 1);
    grid.SortKeyDirection(1, sc.direction);
    grid.GridCommand(kGridSortBlock);

    EXPECT_EQ(columnTexts(grid, 2), sc.sortedTags);
    EXPECT_EQ(grid.ReadCell(1, 0), "key");
}

// With "b" among the keys a Text column sorts as text: 10 comes before 9 and the empty key first,
// giving c b a e d. The two 9s stay in the order a, e in both directions. The counts, all numbers
// or empty, sort by value with empties last. In the Integer and Decimal cases an empty key ranks
// below the numbers instead, first ascending and last descending, and the non-number x ranks above
// them.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridSort,
    testing::Values(
        SortCase{"TextAscending", CellKind::Text, 1, {"9", "10", "", "b", "9"}, {"c", "b", "a", "e", "d"}},
        SortCase{"TextDescending", CellKind::Text, 2, {"9", "10", "", "b", "9"}, {"d", "a", "e", "b", "c"}},
        SortCase{"NumberAscending", CellKind::Integer, 1, {"9", "10", "", "x", "09"}, {"c", "a", "e", "b", "d"}},
        SortCase{"NumberDescending", CellKind::Decimal, 2, {"9", "10.5", "", "-1", "9.0"}, {"b", "a", "e", "d", "c"}},
        // Counts written as texts sort by value, empties last both ways.
        SortCase{"CountsAscending", CellKind::Text, 1, {"9", "304", "", "16", "82"}, {"a", "d", "e", "b", "c"}},
        SortCase{"CountsDescending", CellKind::Text, 2, {"9", "304", "", "16", "82"}, {"b", "e", "d", "a", "c"}},
        SortCase{"MoneyTextsWithBlanks", CellKind::Text, 1, {"\u00A51,234", "   ", "\u00A5980", "12.5"},
                 {"d", "c", "a", "b"}},
        // Beyond fifteen digits or 22 decimals the value is read the long way.
        SortCase{"ManyDigits", CellKind::Text, 1,
                 {"12345678901234567890", "2345678901234567890", "0.000000000000000000000000123",
                  "1,000,000,000,000,000,000,000", "0.1"},
                 {"c", "e", "b", "a", "d"}},
        SortCase{"IntegersByRoundedValue", CellKind::Integer, 1, {"2.5", "2.4", "-0.4", "-1.5"},
                 {"d", "c", "b", "a"}}),
    [](const testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

TEST(GridModel, SortLeavesRowsOutsideTheBlockAndMovesWholeRows)
{
    GridModel grid = gridOf({{"k", "t"}, {"3", "x"}, {"2", "y"}, {"1", "z"}, {"0", "w"}});
    grid.CursorColumn(2);
    grid.CursorRow(2);
    grid.BackColor(kRed);
    grid.CursorColumn(1);
    grid.CursorRow(1);
    grid.BlockEndColumn(2);
    // Row 4 stays outside the block: its key 0 is the smallest and would come first if the sort
    // took it in.
    grid.BlockEndRow(3);
    grid.SortKeyColumn(1, 1);
    grid.SortKeyDirection(1, 1);
    grid.GridCommand(kGridSortBlock);
    EXPECT_EQ(columnTexts(grid, 1), (std::vector<std::string>{"1", "2", "3", "0"}));
    EXPECT_EQ(columnTexts(grid, 2), (std::vector<std::string>{"z", "y", "x", "w"}));
    EXPECT_EQ(grid.Cell(2, 2).back, kRed);
}

// One cell's settings and text with two expected readings: shown is what DisplayText gives, value
// what CellValue gives. As currency, -1234.5 shows as -¥1,235 but keeps its value, while an
// Integer cell rounds both, 12.5 giving 13 and 13.
struct DisplayCase {
    const char* name;
    CellKind kind;
    int decimals;
    bool thousands;
    bool currency;
    std::string text;
    std::string shown;
    std::string value;
};

class GridDisplay : public testing::TestWithParam<DisplayCase> {};

TEST_P(GridDisplay, FormatsByCellSettings)
{
    const DisplayCase& dc = GetParam();
    // The shown text is kept with the cell: it must follow whichever is written last, the text or
    // a setting.
    for (const bool textFirst : {false, true}) {
        SCOPED_TRACE(textFirst ? "text written first" : "settings first");
        GridModel grid;
        grid.ColumnCount(1);
        grid.RowCount(1);
        grid.CursorColumn(1);
        grid.CursorRow(1);
        if (textFirst)
            grid.WriteCell(1, 1, dc.text);
        // The setters act on the cursor cell. With the text already written, each of them has to
        // bring the shown text up to date.
        grid.SetCellKind(dc.kind);
        grid.DecimalCount(dc.decimals);
        grid.ShowThousands(dc.thousands);
        grid.ShowCurrency(dc.currency);
        if (!textFirst)
            grid.Text(dc.text);
        EXPECT_EQ(grid.DisplayText(1, 1), dc.shown);
        EXPECT_EQ(grid.CellValue(), dc.value);
        EXPECT_EQ(grid.Text(), dc.text);
    }
}

// Halves round away from zero: 0.25 with one decimal shows 0.3, and -1234.5 with none shows
// -¥1,235. A carry can lengthen the number, 99.96 to 100.0, or start a new group, 999.5 to ¥1,000.
// Integer cells ignore the decimals setting. A text that is no number shows as written, without a
// yen sign. Rounding to zero drops the minus, -0.04 to 0.0, but a Decimal -0.0 already written
// with the cell's one decimal keeps it.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridDisplay,
    testing::Values(
        DisplayCase{"NoDecimals", CellKind::Decimal, 0, false, false, "12.5", "13", "12.5"},
        DisplayCase{"OneDecimalPadded", CellKind::Decimal, 1, false, false, "7", "7.0", "7"},
        DisplayCase{"OneDecimalRoundsHalfUp", CellKind::Decimal, 1, false, false, "0.25", "0.3", "0.25"},
        DisplayCase{"RoundingCarries", CellKind::Decimal, 1, false, false, "99.96", "100.0", "99.96"},
        DisplayCase{"Thousands", CellKind::Decimal, 0, true, false, "1234567", "1,234,567", "1234567"},
        DisplayCase{"Currency", CellKind::Decimal, 0, true, true, "1234", "\u00A51,234", "1234"},
        DisplayCase{"CurrencyUnderThousand", CellKind::Decimal, 0, true, true, "230", "\u00A5230", "230"},
        DisplayCase{"Negative", CellKind::Decimal, 0, true, true, "-1234.5", "-\u00A51,235", "-1234.5"},
        DisplayCase{"NegativeRoundsToZero", CellKind::Decimal, 1, false, false, "-0.04", "0.0", "-0.04"},
        DisplayCase{"Empty", CellKind::Decimal, 1, true, true, "", "", ""},
        DisplayCase{"NotANumber", CellKind::Decimal, 1, false, true, "取消", "取消", "取消"},
        DisplayCase{"IntegerLeadingZero", CellKind::Integer, 2, false, false, "03", "3", "3"},
        DisplayCase{"IntegerRounds", CellKind::Integer, 2, false, false, "12.5", "13", "13"},
        DisplayCase{"IntegerNotANumber", CellKind::Integer, 2, false, false, "1-2", "1-2", "1-2"},
        DisplayCase{"TextAsWritten", CellKind::Text, 1, true, true, "0012", "0012", "0012"},
        DisplayCase{"CarryAddsAThousandsGroup", CellKind::Decimal, 0, true, true, "999.5", "\u00A51,000", "999.5"},
        DisplayCase{"CarryFromTheFraction", CellKind::Decimal, 1, false, false, ".96", "1.0", "0.96"},
        DisplayCase{"LeadingZerosDropped", CellKind::Decimal, 2, false, false, " 007.5", "7.50", "7.5"},
        DisplayCase{"IntegerCarries", CellKind::Integer, 0, false, false, "99.5", "100", "100"},
        DisplayCase{"IntegerNegativeRoundsToZero", CellKind::Integer, 0, false, false, "-0.4", "0", "0"},
        // Written plainly with the cell's decimals, a number shows as it is; anything more shows
        // formatted.
        DisplayCase{"PlainAsWritten", CellKind::Decimal, 1, false, false, "40.5", "40.5", "40.5"},
        DisplayCase{"PlainZeroBeforeThePoint", CellKind::Decimal, 1, false, false, "0.5", "0.5", "0.5"},
        DisplayCase{"NoZeroBeforeThePoint", CellKind::Decimal, 1, false, false, ".5", "0.5", "0.5"},
        DisplayCase{"PointWithoutFraction", CellKind::Decimal, 0, false, false, "12.", "12", "12"},
        DisplayCase{"DecimalNegativeZeroKeepsItsSign", CellKind::Decimal, 1, false, false, "-0.0", "-0.0", "0"},
        DisplayCase{"IntegerNegativeZero", CellKind::Integer, 0, false, false, "-0", "0", "0"},
        DisplayCase{"IntegerPlusSign", CellKind::Integer, 0, false, false, "+3", "3", "3"}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

TEST(GridModel, ABatchBringsWrittenCellsUpToDateWhenItEnds)
{
    GridModel grid = gridOf({{"金", "k"}, {"1230", "b"}, {"980", "a"}});
    grid.BeginShownBatch();
    grid.CursorColumn(1);
    grid.CursorRow(1);
    grid.Text("15420");
    grid.SetCellKind(CellKind::Decimal);
    grid.DecimalCount(0);
    grid.ShowCurrency(true);
    grid.ShowThousands(true);
    grid.EndShownBatch();
    EXPECT_EQ(grid.DisplayText(1, 1), "\u00A515,420");

    // A sort during a batch sorts by what was written.
    grid.BeginShownBatch();
    // Row 2 held 980, which as a number would sort ahead of 15420. With 20000 written it must stay
    // second, so the order shows that the sort read the new text.
    grid.WriteCell(1, 2, "20000");
    grid.CursorColumn(1);
    grid.CursorRow(1);
    grid.BlockEndColumn(2);
    grid.BlockEndRow(2);
    grid.SortKeyColumn(1, 1);
    grid.SortKeyDirection(1, 1);
    grid.GridCommand(kGridSortBlock);
    grid.EndShownBatch();
    EXPECT_EQ(columnTexts(grid, 1), (std::vector<std::string>{"15420", "20000"}));
    EXPECT_EQ(grid.DisplayText(1, 1), "\u00A515,420");
}

TEST(GridModel, RowCountShrinkDropsRowsAndRaiseAddsDefaultCells)
{
    GridModel grid = gridOf({{"A"}, {"1"}, {"2"}, {"3"}});
    grid.RowCount(2);
    EXPECT_EQ(columnTexts(grid, 1), (std::vector<std::string>{"1", "2"}));
    // Row 3 comes back empty: the 3 dropped by the shrink to two rows is not kept.
    grid.RowCount(3);
    EXPECT_EQ(grid.ReadCell(1, 3), "");
    // Row 0 is not among the counted rows, so the header survives a count of 0.
    grid.RowCount(0);
    EXPECT_EQ(grid.RowCount(), 0);
    EXPECT_EQ(grid.ReadCell(1, 0), "A");
    EXPECT_EQ(grid.ReadCell(1, 1), "");   // outside the grid: default, no fault
}

TEST(GridModel, CursorMinusOneCoversRowColumnOrGrid)
{
    GridModel grid = gridOf({{"A", "B"}, {"1", "2"}, {"3", "4"}});
    grid.CursorColumn(-1);
    grid.CursorRow(2);
    grid.CellBold(true);
    EXPECT_TRUE(grid.Cell(1, 2).bold && grid.Cell(2, 2).bold);
    EXPECT_FALSE(grid.Cell(1, 1).bold);

    grid.CursorColumn(2);
    grid.CursorRow(-1);
    grid.BackColor(kRed);
    EXPECT_TRUE(grid.Cell(2, 1).back == kRed && grid.Cell(2, 2).back == kRed);
    EXPECT_EQ(grid.Cell(2, 0).back, kWhite);   // the header row is not a data row
    EXPECT_EQ(grid.Cell(1, 1).back, kWhite);

    grid.CursorColumn(1);
    grid.CursorRow(1);
    // The cell gets its own 14 first, so that reading 11 later shows the whole-grid write
    // replacing it and not just standing behind it as a default.
    grid.CellFontSize(14);
    grid.CursorColumn(-1);
    grid.CursorRow(-1);
    grid.CellFontSize(11);
    grid.CursorColumn(1);
    grid.CursorRow(1);
    EXPECT_EQ(grid.CellFontSize(), 11);
    grid.CursorRow(0);
    EXPECT_EQ(grid.CellFontSize(), 11);

    grid.CursorColumn(-1);
    grid.ColumnHidden(true);
    EXPECT_TRUE(grid.IsColumnHidden(1) && grid.IsColumnHidden(2));
}

TEST(GridModel, CopiesSelectedBlockOfShownColumns)
{
    // A tab or line break inside a cell would pass for a column or row end in the copied text. The
    // tab becomes a space, and \r\n together become a single one.
    GridModel grid = gridOf({{"名", "隠", "金"}, {"馬A", "k1", "1230"}, {"馬\tB\r\n", "k2", ""}});
    grid.CursorColumn(3);
    // The currency format covers the data rows of column 3; the copy takes the shown ¥1,230, not
    // the written 1230.
    grid.CursorRow(-1);
    grid.SetCellKind(CellKind::Decimal);
    grid.DecimalCount(0);
    grid.ShowCurrency(true);
    grid.ShowThousands(true);
    grid.CursorColumn(2);
    grid.ColumnHidden(true);

    grid.CursorColumn(1);
    // Row 0 is part of the block, so the headers are copied as the first line. Hidden column 2
    // lies within the block and is left out together with its tab.
    grid.CursorRow(0);
    grid.BlockEndColumn(grid.ColumnCount());
    grid.BlockEndRow(grid.RowCount());
    grid.GridCommand(kGridSelectBlock);
    grid.GridCommand(kGridCopyBlock);
    grid.GridCommand(kGridClearSelection);

    EXPECT_EQ(grid.clipboardText(), "名\t金\n馬A\t\u00A51,230\n馬 B \t\n");
    EXPECT_FALSE(grid.HasSelection());
}

TEST(GridModel, CopyWithoutSelectionTakesTheCursorCell)
{
    GridModel grid = gridOf({{"A", "B"}, {"a1", "b1"}, {"a2", "b2"}});
    grid.CursorColumn(2);
    grid.CursorRow(2);
    // No block is selected here, so the copy falls back to the cursor cell and still ends its
    // line.
    grid.GridCommand(kGridCopyBlock);
    EXPECT_EQ(grid.clipboardText(), "b2\n");
}

TEST(GridModel, StructuralChangesBumpGeneration)
{
    GridModel grid = gridOf({{"A"}, {"2"}, {"1"}});
    // The counter stays put for a text write and rises when the row count changes, so whoever
    // keeps an older value can tell that the grid's shape has changed since.
    auto before = grid.generation();
    grid.WriteCell(1, 1, "x");
    EXPECT_EQ(grid.generation(), before);
    grid.RowCount(1);
    EXPECT_GT(grid.generation(), before);
}

} // namespace
} // namespace hx
