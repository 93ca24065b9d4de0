/*
 * Checks the grid search: texts are folded so that full and half widths, the two kana scripts and
 * letter case compare equal, and a finder then looks for the folded needle inside the shown cells.
 * Index must read the grid before Find, and each Find replaces the matches that IsMatch and
 * NextMatch work on. Once the row count changes, the finder reports itself stale.
 */
#include "grid/grid_find.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hx {
namespace {

TEST(GridFind, FoldsWidthsKanaAndCase)
{
    struct Case {
        const char* text;
        const char* folded;
    };
    const Case cases[] = {
        {"ＡＢＣ１２３", "abc123"}, {"Abc", "abc"},       {"カタカナ", "かたかな"}, {"ヴ", "ゔ"},
        {"ｘ＝１", "x=1"},          {"馬名　Ａ", "馬名 a"}, {"a\xff", "a\uFFFD"}, {"", ""},
        // Half-width katakana, a sound mark joining the kana before it.
        {"ｻｸﾗ", "さくら"},          {"ｶﾞ", "が"},           {"ｻｸﾗﾊﾞｸｼﾝｵｰ", "さくらばくしんおー"},
        {"ﾎﾟｲﾝﾄ", "ぽいんと"},      {"ｳﾞｧ", "ゔぁ"},        {"ﾂﾞ", "づ"}, {"ｯﾞ", "っ゛"},
        {"ﾜﾞ", "ヷ"},               {"ｱﾞ", "あ゛"},         {"ﾞ", "゛"},  {"｢ﾃｽﾄ｣･", "「てすと」・"},
        // A combining sound mark after a full-width kana.
        {"カ\u3099", "が"},        {"は\u309A", "ぱ"},    {"ガ\u3099", "が\u3099"},
        // Broken bytes find nothing but themselves: an overlong "/" is no "/", nor a surrogate a kana.
        {"\xC0\xAF", "\uFFFD\uFFFD"}, {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"}, {"ｶ\xEF\xBE", "か\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FoldForFind(c.text), c.folded);
    }
}

class GridFindTest : public testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::vector<std::string>> rows{
            {"名", "隠", "数"}, {"サクラ１号", "さくら", "12"}, {"ウメ", "さくら", "112"}, {"さくらＢ", "", "3"}};
        grid.ColumnCount(3);
        grid.RowCount(3);
        for (int r = 0; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c)
                grid.WriteCell(c, r, rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c - 1)]);
        grid.CursorColumn(2);
        // Column 2 is hidden before Index runs. It holds さくら twice, so a search that took it in
        // would give extra positions.
        grid.ColumnHidden(true);
        finder.Index(grid);
    }

    GridModel grid;
    GridFinder finder;
};

TEST_F(GridFindTest, FindsShownCellsInReadingOrderAcrossScriptsAndWidths)
{
    EXPECT_EQ(finder.Find("さくら"), (std::vector<GridPosition>{{1, 1}, {1, 3}}));   // not the hidden column
    EXPECT_TRUE(finder.IsMatch(1, 3));
    EXPECT_FALSE(finder.IsMatch(2, 1));
    // The full-width needle folds to 12 and may match inside a longer text, so 112 counts too.
    EXPECT_EQ(finder.Find("１２"), (std::vector<GridPosition>{{3, 1}, {3, 2}}));
    EXPECT_FALSE(finder.IsMatch(1, 1));   // the previous find's matches are gone
    EXPECT_EQ(finder.Find("1"), (std::vector<GridPosition>{{1, 1}, {3, 1}, {3, 2}}));
    EXPECT_TRUE(finder.Find("b").size() == 1);
    // Each finds nothing for its own reason: an empty needle, an absent text, a text that only the
    // header row holds, a kana cut short, and a needle running past a cell's end.
    for (const char* nothing : {"", "存在しない", "名", "\xe3\x81", "12\n"}) {
        SCOPED_TRACE(nothing);
        EXPECT_TRUE(finder.Find(nothing).empty());
    }
}

TEST(GridFind, HalfWidthKatakanaFindFullWidthOnesAndBack)
{
    GridModel grid;
    grid.ColumnCount(1);
    grid.RowCount(4);
    const char* cells[] = {"見出し", "サクラバクシンオー", "ｻｸﾗﾁﾖﾉｵｰ", "ガリレオ", "ｶﾞﾘﾚｵ"};
    for (int r = 0; r <= 4; ++r)
        grid.WriteCell(1, r, cells[r]);
    GridFinder finder;
    finder.Index(grid);
    // A lone ｶ folds to か, while ガ and ｶﾞ both fold to the single character が, so it finds
    // neither.
    struct Case {
        const char* needle;
        std::vector<GridPosition> found;
    } cases[] = {
        {"ｻｸﾗ", {{1, 1}, {1, 2}}}, {"サクラ", {{1, 1}, {1, 2}}}, {"さくら", {{1, 1}, {1, 2}}},
        {"ｶﾞ", {{1, 3}, {1, 4}}},   {"ガリ", {{1, 3}, {1, 4}}},  {"ｶ", {}},
        {"ﾁﾖﾉ", {{1, 2}}},          {"チヨノオー", {{1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needle);
        EXPECT_EQ(finder.Find(c.needle), c.found);
    }
}

TEST_F(GridFindTest, NextAndPreviousWrapAround)
{
    // The results are indexes into the found list. The last argument lets the starting cell itself
    // count: forward from (1,1) gives 0 with it and 1 without. A start between matches works too:
    // (1,2) comes after (3,1) in reading order, so going back gives 1.
    finder.Find("1");   // (1,1) (3,1) (3,2)
    EXPECT_EQ(finder.NextMatch({1, 1}, true, false), 1u);
    EXPECT_EQ(finder.NextMatch({1, 1}, true, true), 0u);
    EXPECT_EQ(finder.NextMatch({3, 2}, true, false), 0u);    // wraps to the first
    EXPECT_EQ(finder.NextMatch({1, 1}, false, false), 2u);   // wraps to the last
    EXPECT_EQ(finder.NextMatch({1, 2}, false, false), 1u);
    EXPECT_EQ(finder.NextMatch({1, 2}, true, true), 2u);
    finder.Find("なし");
    EXPECT_FALSE(finder.NextMatch({1, 1}, true, true));
}

TEST_F(GridFindTest, KnowsWhenTheGridChanged)
{
    EXPECT_FALSE(finder.IsStale(grid));
    grid.RowCount(2);
    EXPECT_TRUE(finder.IsStale(grid));
}

} // namespace
} // namespace hx
