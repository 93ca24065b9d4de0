#include "grid/grid_highlighter.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

constexpr Colour kMark = Rgb(255, 255, 200);
constexpr Colour kBlue = Rgb(0, 0, 255);

class GridHighlighterTest : public testing::Test {
protected:
    void SetUp() override
    {
        grid.ColumnCount(3);
        grid.RowCount(4);
        const char* headers[] = {"馬名", "血統登録番号", "騎手名"};
        for (int c = 1; c <= 3; ++c) {
            grid.WriteCell(c, 0, headers[c - 1]);
            for (int r = 1; r <= 4; ++r)
                grid.WriteCell(c, r, std::string(headers[c - 1]) + std::to_string(r));
        }
        // One cell with colours of its own, to see that marks give them back.
        grid.WriteCellColours(3, 2, kBlue, kRed);
        highlighter.AttachGrid(grid);
        highlighter.NormalBackColor(kWhite);
        highlighter.NormalForeColor(kBlack);
    }

    Colour back(int c, int r) const { return grid.Cell(c, r).back; }
    Colour fore(int c, int r) const { return grid.Cell(c, r).fore; }

    GridModel grid;
    GridHighlighter highlighter;
};

TEST_F(GridHighlighterTest, MarkRowColoursRowAndRestoresIt)
{
    highlighter.MarkRow(2, true, kMark);
    EXPECT_EQ(grid.CursorRow(), 2);
    EXPECT_EQ(back(1, 2), kMark);
    EXPECT_EQ(back(2, 2), kMark);
    // A cell with a colour of its own keeps it, so the mark never hides what the colour says.
    EXPECT_EQ(back(3, 2), kRed);
    EXPECT_EQ(fore(3, 2), kBlue);
    EXPECT_EQ(back(1, 1), kWhite);

    highlighter.MarkRow(2, false, kMark);
    EXPECT_EQ(back(1, 2), kWhite);
    EXPECT_EQ(back(3, 2), kRed);
}

TEST_F(GridHighlighterTest, MarkingAnotherRowRestoresThePreviousOne)
{
    highlighter.MarkRow(2, true, kMark);
    highlighter.MarkRow(3, true, kMark);
    EXPECT_EQ(back(3, 2), kRed);
    EXPECT_EQ(back(1, 3), kMark);
    EXPECT_EQ(grid.CursorRow(), 3);
    highlighter.MarkRow(1, false, kMark);   // not the marked row
    EXPECT_EQ(back(1, 3), kMark);
}

TEST_F(GridHighlighterTest, AMarkedNameCellKeepsItsColoursInsideTheMarkedRow)
{
    // As a click on a name cell does: the cell first, then its row. The cell is framed by the
    // window, never filled, so a cell with colours of its own shows them still.
    highlighter.MarkCell(3, 2, true, 0);
    highlighter.MarkRow(2, true, kMark);
    EXPECT_EQ(grid.CursorColumn(), 3);
    EXPECT_EQ(grid.CursorRow(), 2);
    EXPECT_EQ(highlighter.MarkedCellColumn(), 3);
    EXPECT_EQ(fore(3, 2), kBlue);
    EXPECT_EQ(back(3, 2), kRed);
    EXPECT_EQ(back(1, 2), kMark);

    // A plain name cell takes the row's mark like the rest of the row.
    highlighter.MarkCell(1, 2, true, 0);
    EXPECT_EQ(fore(1, 2), kBlack);
    EXPECT_EQ(back(1, 2), kMark);
    EXPECT_EQ(highlighter.MarkedCellColumn(), 1);

    // The next click unmarks in the same order.
    highlighter.MarkCell(1, 2, false, 0);
    EXPECT_FALSE(highlighter.MarkedCellColumn());
    highlighter.MarkRow(2, false, kMark);
    EXPECT_EQ(fore(3, 2), kBlue);
    EXPECT_EQ(back(3, 2), kRed);
    EXPECT_EQ(back(1, 2), kWhite);
}

TEST_F(GridHighlighterTest, MarkingAnotherCellMovesTheCursorAndTheMark)
{
    highlighter.MarkCell(1, 1, true, 0);
    highlighter.MarkCell(1, 4, true, 0);
    EXPECT_EQ(fore(1, 1), kBlack);
    EXPECT_EQ(back(1, 1), kWhite);
    EXPECT_EQ(back(1, 4), kWhite);
    EXPECT_EQ(grid.CursorRow(), 4);
    EXPECT_EQ(grid.CursorColumn(), 1);
    EXPECT_EQ(highlighter.MarkedCellColumn(), 1);
}

TEST_F(GridHighlighterTest, HiddenMarksShowTheCellsOwnColoursAndComeBack)
{
    highlighter.MarkCell(1, 2, true, 0);
    highlighter.MarkRow(2, true, kMark);
    {
        const MarksHidden hidden(highlighter);
        EXPECT_EQ(back(1, 2), kWhite);
        EXPECT_EQ(fore(1, 2), kBlack);
        EXPECT_EQ(back(2, 2), kWhite);
        EXPECT_EQ(back(3, 2), kRed);
    }
    EXPECT_EQ(back(1, 2), kMark);
    EXPECT_EQ(back(2, 2), kMark);
    highlighter.MarkCell(1, 2, false, 0);
    highlighter.MarkRow(2, false, kMark);
    EXPECT_EQ(back(1, 2), kWhite);
    EXPECT_EQ(back(2, 2), kWhite);
}

TEST_F(GridHighlighterTest, ResetMarksForgetsWithoutRestoring)
{
    highlighter.MarkRow(2, true, kMark);
    highlighter.ResetMarks();
    highlighter.MarkRow(2, false, kMark);
    highlighter.MarkRow(3, true, kMark);
    EXPECT_EQ(back(1, 2), kMark);
}

TEST_F(GridHighlighterTest, MarkOnRebuiltGridIsForgottenNotRestored)
{
    highlighter.MarkRow(4, true, kMark);
    highlighter.MarkCell(1, 4, true, 0);
    grid.RowCount(2);   // the marked row is gone
    highlighter.MarkRow(4, false, kMark);
    highlighter.MarkCell(1, 4, false, 0);
    highlighter.MarkRow(1, true, kMark);
    EXPECT_EQ(back(1, 1), kMark);
    EXPECT_EQ(back(1, 2), kWhite);

    grid.RowCount(4);   // same size again, new contents: the old colours must not come back
    grid.WriteCellColours(2, 1, kBlack, kBlue);
    highlighter.MarkRow(2, true, kMark);
    EXPECT_EQ(back(2, 1), kBlue);
}

TEST_F(GridHighlighterTest, ReadRowTakesEveryColumnIncludingHiddenAsWritten)
{
    grid.CursorColumn(2);
    grid.ColumnHidden(true);
    grid.CursorRow(3);
    grid.CursorColumn(3);
    grid.SetCellKind(CellKind::Integer);
    grid.Text("07");

    RowRecord record;
    highlighter.ReadRow(3, record);
    EXPECT_EQ(record.Get("馬名"), "馬名3");
    EXPECT_EQ(record.Get("血統登録番号"), "血統登録番号3");
    EXPECT_EQ(record.Get("騎手名"), "07");
    EXPECT_FALSE(record.Has(""));
}

TEST(GridHighlighterUnattached, DoesNothing)
{
    GridHighlighter highlighter;
    RowRecord record;
    highlighter.MarkRow(1, true, kRed);
    highlighter.MarkCell(1, 1, true, 0);
    highlighter.ReadRow(1, record);
    EXPECT_FALSE(record.Has("x"));
}

} // namespace
} // namespace hx
