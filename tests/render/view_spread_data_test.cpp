// The frame of the rendering pass: the width unit, the header pass, the default rule, cancel,
// the finish and the failure path.
#include "render_fixture.h"

namespace hx::test {
namespace {

using db::Value;

class ViewSpreadDataTest : public RenderFixture {
protected:
    // Keeps just the log lines of the rendering pass, in logged order, so that other logging in
    // the test does not upset the record counts.
    std::vector<LogLine> PassRecords() const
    {
        std::vector<LogLine> records;
        for (const LogLine& line : log.lines()) {
            // Searching backwards from position 0 can match at the start alone, which makes this a
            // prefix test.
            if (line.procedure.rfind("ViewSpreadData[", 0) == 0)
                records.push_back(line);
        }
        return records;
    }
};

TEST_F(ViewSpreadDataTest, WidthUnitFollowsTheFontSizeSetting)
{
    // The unit is 13 times the font size, so 12 points give 156. Text that does not start with a
    // number counts as 0, which makes the widths 0 but still shows the grid.
    struct Case {
        const char* name;
        std::optional<std::string> ini;
        int unit;
    } cases[] = {
        {"no settings file: 9 points", std::nullopt, 117},
        {"no key", "[HXView]\nOther=1\n", 117},
        {"12 points", "[HXView]\nFontSize=12\n", 156},
        {"leading number", "[hxview]\nfontsize=10pt\n", 130},
        {"text gives 0", "[HXView]\nFontSize=large\n", 0},
        {"0", "[HXView]\nFontSize=0\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings file stays in the folder between cases, so the case without a file has to
        // come first.
        if (c.ini)
            WriteIni(*c.ini);
        RenderRows({{"発走時間", ""}, {"レース名", ""}}, {{"1005", "有馬記念"}});
        EXPECT_EQ(grid.WidthOfColumn(1), 4 * c.unit);
        EXPECT_EQ(grid.WidthOfColumn(2), 15 * c.unit);
        EXPECT_TRUE(grid.Visible());
        EXPECT_EQ(grid.FontSize(), c.unit / 13);
    }
}

TEST_F(ViewSpreadDataTest, AFontSizeTooLargeForTheUnitFailsToTheCaller)
{
    WriteIni("[HXView]\nFontSize=2521\n");   // 13 x 2521 = 32773
    db::ResultSet data = Result({{"発走時間", ""}}, {{"1005"}});
    // The unit itself passes the 16-bit limit of 32767 here, before any cell is rendered, so the
    // error is returned to the caller and nothing is logged for a column.
    std::optional<ErrorRecord> failure = Render(data);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->number, 6);
    EXPECT_TRUE(PassRecords().empty());
    EXPECT_FALSE(grid.Visible());
    EXPECT_EQ(app.foregrounds, 0);

    WriteIni("[HXView]\nFontSize=2520\n");   // 32760 fits; 4 units of it do not
    // With 2520 the unit fits, but 4 x 32760 = 131040 does not. That overflow arises inside a
    // cell, so the pass logs it under the column and returns no error.
    EXPECT_FALSE(Render(data).has_value());
    std::vector<LogLine> records = PassRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].procedure, "ViewSpreadData[発走時間]");
    EXPECT_EQ(records[0].number, "6");
    EXPECT_FALSE(grid.Visible());
}

TEST_F(ViewSpreadDataTest, HeaderPassRenamesAndInsertsColumns)
{
    RenderRows({{"場", ""}, {"直前オッズ指数", ""}, {"直前パドック指数", ""}, {"ＩＤＭ", ""}, {"基準オッズ", ""},
                {"基準複勝オッズ", ""}, {"性別コード", ""}, {"所属コード", ""}, {"馬名", ""}},
               {{"東京", 1.5, 2.5, 50, "3.1", "1.2", "1", Value(), "名馬"}});
    // Nine fields become twelve columns: three of them each gain an inserted column to their right
    // that carries the unrounded value, which moves the last field from column 9 to 12.
    const std::vector<std::string> headers{"場",   "オ指", "直前オッズ指数値", "パ指", "直前パドック指数値",
                                           "ＩＤＭ", "ＩＤＭ値", "基単", "基複", "性別", "所属", "馬名"};
    ASSERT_EQ(grid.ColumnCount(), static_cast<int>(headers.size()));
    for (int column = 1; column <= grid.ColumnCount(); ++column)
        EXPECT_EQ(grid.ReadCell(column, 0), headers[column - 1]) << column;
    EXPECT_TRUE(grid.IsColumnHidden(3));
    EXPECT_EQ(grid.ReadCell(3, 1), "1.5");
    EXPECT_EQ(grid.ReadCell(12, 1), "名馬");
    EXPECT_EQ(grid.WidthOfColumn(12), 17 * U);
}

TEST_F(ViewSpreadDataTest, DefaultRuleWidensOnlyNonBlankColumns)
{
    // Empty text, spaces and null count as blank alike, so the first two columns keep width 0 and
    // are not shown. One filled cell in the middle row is enough to widen the third.
    RenderRows({{"発走時間", ""}, {"グレード", ""}, {"Ｒ", ""}}, {{"", "  ", ""}, {Value(), Value(), "05"}, {"", "", ""}});
    EXPECT_EQ(grid.WidthOfColumn(1), 0);
    EXPECT_EQ(grid.WidthOfColumn(2), 0);
    EXPECT_EQ(grid.WidthOfColumn(3), 4 * U);
    EXPECT_FALSE(grid.IsColumnShown(1));
    EXPECT_TRUE(grid.IsColumnShown(3));
}

TEST_F(ViewSpreadDataTest, RuleKeyIsTheTextAfterTheFirstDot)
{
    // The colour number holds red in its lowest byte: 65535 is 0x00FFFF, so red and green are 255
    // and blue is 0, the yellow expected below.
    Exec("INSERT INTO T番組データ (レースキー, ユーザメモ) VALUES ('R1', '%BC{65535}')");
    RenderRows({{"レースキー", "T番組データ"}, {"T番組データ.チェック", "T番組データ"}, {".チェック", ""}},
               {{"R1", "買い", "買い"}});
    EXPECT_TRUE(grid.Cell(2, 1).bold);
    EXPECT_EQ(grid.Cell(2, 1).back, Rgb(255, 255, 0));
    EXPECT_EQ(grid.WidthOfColumn(2), 7 * U);
    // A dot in first place is part of the name: the default rule.
    EXPECT_FALSE(grid.Cell(3, 1).bold);
    EXPECT_EQ(grid.WidthOfColumn(3), 4 * U);
}

TEST_F(ViewSpreadDataTest, FinishShowsPaintsScrollsAndComesToFront)
{
    int maxSeen = -1;
    long lastValue = -1;
    RenderContext context = Context();
    context.progressMax = [&](long max) { maxSeen = static_cast<int>(max); };
    context.progressValue = [&](long value) { lastValue = value; };
    db::ResultSet data = Result({{"レース名", ""}, {"距離", ""}}, {{"a", 1200}, {"b", 1600}, {"c", 2000}});
    BindResultToGrid(grid, data);
    // Starting at row 3 and column 2 keeps the checks for 1 below from passing just because the
    // grid was never scrolled.
    grid.FirstVisibleRow(3);
    grid.FirstVisibleColumn(2);
    EXPECT_FALSE(Render(data, context).has_value());
    EXPECT_TRUE(grid.Visible());
    EXPECT_TRUE(grid.PaintEnabled());
    EXPECT_EQ(grid.FirstVisibleRow(), 1);
    EXPECT_EQ(grid.FirstVisibleColumn(), 1);
    EXPECT_EQ(app.foregrounds, 1);
    // The pass yields once per cell, 3 rows x 2 columns = 6, and the progress range counts the
    // same cells.
    EXPECT_EQ(app.yields, 6);
    EXPECT_EQ(maxSeen, 6);
    EXPECT_EQ(lastValue, 6);
}

TEST_F(ViewSpreadDataTest, CancelDuringRowFiveKeepsFiveRows)
{
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= 40; ++i)
        rows.push_back({std::to_string(i), "05"});
    int cells = 0;
    app.onYield = [&] {
        // Two columns make two yields a row, so rows 1 to 4 use up eight and the ninth falls in
        // row 5.
        if (++cells == 9)   // the first cell of row 5
            cancel = true;
    };
    RenderRows({{"馬番", ""}, {"場", ""}}, rows);
    // The cancel takes effect at the end of a row: the second cell of row 5 is still rendered,
    // which makes ten yields, and the rows after it are dropped.
    EXPECT_EQ(grid.RowCount(), 5);
    // The pass clears the request once it has honoured it, so the next pass does not stop at once.
    EXPECT_FALSE(cancel);
    EXPECT_EQ(cells, 10);
    EXPECT_EQ(grid.ReadCell(2, 5), "東京");   // row 5 is finished
    EXPECT_TRUE(grid.Visible());
    EXPECT_TRUE(grid.PaintEnabled());
    EXPECT_EQ(grid.FirstVisibleRow(), 1);
}

TEST_F(ViewSpreadDataTest, DataFollowsTheGridRow)
{
    // The null in the middle would expose a slip between data row and grid row: row 3 must still
    // show 61, with its own 60.6 in the inserted column.
    RenderRows({{"ＩＤＭ", "T成績データ"}}, {{40.4}, {Value()}, {60.6}});
    EXPECT_EQ(grid.ReadCell(1, 1), "40");
    EXPECT_EQ(grid.ReadCell(1, 2), "");
    EXPECT_EQ(grid.ReadCell(1, 3), "61");
    EXPECT_EQ(grid.ReadCell(2, 3), "60.6");
}

TEST_F(ViewSpreadDataTest, AFailingLookupLogsTheRawHeaderAndLeavesTheGridHidden)
{
    // Without this table the track lookup of the second column fails, while the first column needs
    // no lookup.
    Exec("DROP TABLE C場");
    db::ResultSet data = Result({{"レース名", ""}, {"T番組データ.場", ""}}, {{"a", "03"}, {"b", "05"}});
    // A failure inside a cell is reported through the log and the hidden grid, not through the
    // return value.
    EXPECT_FALSE(Render(data).has_value());
    std::vector<LogLine> records = PassRecords();
    ASSERT_EQ(records.size(), 1u);
    // The log names the full header with its table prefix, although the rule is chosen by the text
    // after the dot.
    EXPECT_EQ(records[0].procedure, "ViewSpreadData[T番組データ.場]");
    EXPECT_EQ(records[0].flag1, "0");
    EXPECT_EQ(records[0].flag2, "0");
    EXPECT_FALSE(grid.Visible());
    EXPECT_FALSE(grid.PaintEnabled());
    EXPECT_EQ(app.foregrounds, 0);
    EXPECT_EQ(grid.WidthOfColumn(1), 15 * U);   // the cell before the failure kept its form
}

TEST_F(ViewSpreadDataTest, AnUnreadableNumberIsShownAndLoggedOncePerColumn)
{
    // Two rows hold unreadable text in each of the first two columns, yet one record per column is
    // expected, quoting the first text met. The readable "1" in the last row is still shown
    // normally.
    RenderRows({{"着順", "T成績データ"}, {"コーナー位置２", ""}, {"馬名", ""}},
               {{"中止", "(1,3)2-4", "A"}, {"除外", "(2,4)1-3", "B"}, {"1", "5", "C"}});
    EXPECT_EQ(grid.ReadCell(1, 1), "中止");
    EXPECT_EQ(grid.ReadCell(1, 3), "1");
    EXPECT_EQ(grid.WidthOfColumn(1), 2 * U);
    EXPECT_EQ(grid.ReadCell(2, 2), "(2,4)1-3");
    EXPECT_EQ(grid.WidthOfColumn(2), 30 * U);
    // Unlike a failing lookup, an unreadable number does not end the pass.
    EXPECT_TRUE(grid.Visible());
    std::vector<LogLine> records = PassRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].procedure, "ViewSpreadData[着順]");
    EXPECT_NE(records[0].description.find("中止"), std::string::npos);
    EXPECT_EQ(records[0].flag1, "0");
    EXPECT_EQ(records[1].procedure, "ViewSpreadData[コーナー位置２]");
    EXPECT_NE(records[1].description.find("(1,3)2-4"), std::string::npos);
}

TEST_F(ViewSpreadDataTest, UnreadableNumbersKeepTheirTextAndTheShownWidth)
{
    // Two rows each: the column is named once per pass, with the first text it could not read.
    RenderRows({{"ＩＤＭ", "T成績データ"}, {"直前オッズ指数", ""}, {"馬番", ""}, {"基準人気順位", ""}, {"人気", ""},
                {"馬齢", ""}},
               {{"取消", "計測不能", "外", "--", "?", "不明"}, {"除外", "x", "外2", "-", "??", "??"}});
    struct Case {
        const char* header;
        const char* text;
        int widthU;
    } cases[] = {
        {"ＩＤＭ", "取消", 3}, {"オ指", "計測不能", 4}, {"馬番", "外", 2},
        {"基準人気順位", "--", 2}, {"人気", "?", 2}, {"馬齢", "不明", 2},
    };
    std::vector<LogLine> records = PassRecords();
    // Twelve cells are unreadable but six records are expected. The first row already fails in all
    // six columns, so the records come in column order and line up with the cases by index.
    ASSERT_EQ(records.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.header);
        // Position in the case list is not the grid column, because the first two fields each
        // insert a column after themselves.
        const int column = ColumnOf(c.header);
        ASSERT_NE(column, 0);
        EXPECT_EQ(grid.ReadCell(column, 1), c.text);
        EXPECT_EQ(grid.WidthOfColumn(column), c.widthU * U);
        EXPECT_EQ(records[i].number, "13");
        EXPECT_NE(records[i].description.find(c.text), std::string::npos);
    }
    EXPECT_EQ(records[1].procedure, "ViewSpreadData[オ指]");   // the header as the pass renamed it
    // The inserted value column keeps unreadable text as well, here from the second row.
    EXPECT_EQ(grid.ReadCell(ColumnOf("直前オッズ指数値"), 2), "x");
    EXPECT_TRUE(grid.Visible());
}

TEST_F(ViewSpreadDataTest, ColumnsOfTheSameNameEachShowTheirOwnField)
{
    // Fetching the value by field name would show 40 and 40.4 twice; the second pair proves that
    // the column's own position is used.
    RenderRows({{"ＩＤＭ", "T成績データ"}, {"ＩＤＭ", "T成績データ"}}, {{40.4, 60.6}});
    ASSERT_EQ(grid.ColumnCount(), 4);
    EXPECT_EQ(grid.ReadCell(1, 1), "40");
    EXPECT_EQ(grid.ReadCell(2, 1), "40.4");
    EXPECT_EQ(grid.ReadCell(3, 1), "61");
    EXPECT_EQ(grid.ReadCell(4, 1), "60.6");
}

TEST_F(ViewSpreadDataTest, AFailingTimeCellIsLoggedUnderItsHeader)
{
    // At 505 points the unit is 6565: four units make 26260, five make 32825, just above 32767.
    WriteIni("[HXView]\nFontSize=505\n");   // 4 units fit 16 bits, the time's 5 do not
    db::ResultSet data = Result({{"馬番", ""}, {"タイム", "T成績データ"}}, {{"01", "1234"}, {"02", "1250"}});
    EXPECT_FALSE(Render(data).has_value());
    std::vector<LogLine> records = PassRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].procedure, "ViewSpreadData[タイム]");
    EXPECT_EQ(records[0].number, "6");
    EXPECT_FALSE(grid.Visible());
    EXPECT_FALSE(grid.PaintEnabled());
    EXPECT_EQ(grid.WidthOfColumn(1), 2 * 505 * 13);   // the cell before it kept its form
    EXPECT_EQ(grid.ReadCell(1, 2), "02");             // the next row was not reached
}

TEST_F(ViewSpreadDataTest, MoreRowsThanTheRowCounterHoldsFailBeforeTheFirstRow)
{
    // One row more than a signed 16-bit counter can hold.
    std::vector<std::vector<Value>> rows(32768, std::vector<Value>{"01"});
    db::ResultSet data = Result({{"馬番", ""}}, std::move(rows));
    EXPECT_FALSE(Render(data).has_value());
    std::vector<LogLine> records = PassRecords();
    ASSERT_EQ(records.size(), 1u);
    // The brackets are empty because the pass failed before it had entered a column.
    EXPECT_EQ(records[0].procedure, "ViewSpreadData[]");
    EXPECT_EQ(records[0].number, "6");
    EXPECT_EQ(app.yields, 0);
    EXPECT_FALSE(grid.Visible());
}

TEST_F(ViewSpreadDataTest, AnEmptyResultShowsAnEmptyGrid)
{
    // With no rows there are no cells to yield for or to widen a column, but the pass still
    // finishes normally and shows the grid.
    RenderRows({{"レース名", ""}, {"チェック", "T番組データ"}}, {});
    EXPECT_EQ(grid.RowCount(), 0);
    EXPECT_EQ(grid.WidthOfColumn(1), 0);
    EXPECT_TRUE(grid.Visible());
    EXPECT_EQ(app.yields, 0);
}

TEST_F(ViewSpreadDataTest, LookupsReadTheDatabaseOfTheQuery)
{
    // The source table reaches the rules through a real query's result, as in the views.
    Exec("INSERT INTO T番組データ (レースキー, 年月日, チェック, ユーザメモ) VALUES ('0501', '20240101', '買い', "
         "'%FC{16711680}')");
    bool ok = false;
    std::unique_ptr<db::Connection> conn = db::DBOpn(program().strMdbPath, ok);
    ASSERT_TRUE(ok);
    // The memo is left out of the selected fields, so its colour can reach the cell just by a
    // lookup with the race key.
    std::unique_ptr<db::ResultSet> data =
        db::TBOpn(conn.get(), "SELECT レースキー, チェック FROM T番組データ WHERE 年月日 = ?", {"20240101"}, ok);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(Render(*data).has_value());
    // 16711680 is 0xFF0000, and with red in the lowest byte that is pure blue. The memo sets no
    // background, so the red below does not come from it.
    EXPECT_EQ(grid.Cell(2, 1).fore, Rgb(0, 0, 255));
    EXPECT_EQ(grid.Cell(2, 1).back, kRed);
}

} // namespace
} // namespace hx::test
