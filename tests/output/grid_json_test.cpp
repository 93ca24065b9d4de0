/*
 * Pins the JSON written for a grid, first the quoting of single strings and then whole documents.
 * The tests fill a GridModel cell by cell and pass it with a GridJsonHeader to WriteGridJson,
 * which writes to a string stream. Formatting calls on the grid take no position: they act on the
 * cursor, so the cursor must be moved before each group of them. Two tests compare the complete
 * output as one string, which makes key order, number form and line breaks part of the contract.
 */
#include "output/grid_json.h"

#include <gtest/gtest.h>

#include <sstream>

namespace hx {
namespace {

TEST(JsonQuotedTest, EscapesWhatJsonRequiresAndKeepsUtf8)
{
    const struct {
        const char* name;
        std::string text;
        std::string quoted;
    } cases[] = {
        {"plain", "abc", "\"abc\""},
        {"empty", "", "\"\""},
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"control characters", std::string("\t\n\x01\x1f", 4) + std::string(1, '\0'),
         "\"\\u0009\\u000A\\u0001\\u001F\\u0000\""},
        {"Japanese and yen sign raw", "東京¥1,000", "\"東京¥1,000\""},
        {"four-byte character", "\xF0\x9F\x90\x8E", "\"\xF0\x9F\x90\x8E\""},
        {"stray continuation byte", "a\x80z", "\"a\xEF\xBF\xBDz\""},
        {"cut sequence at the end", "a\xE6\x9D", "\"a\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"CP932 bytes", "\x93\x8C", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonQuoted(c.text), c.quoted);
    }
}

TEST(WriteGridJsonTest, WritesHeaderColumnsAndRowsOfATwoByTwoGrid)
{
    GridModel grid;
    grid.ColumnCount(2);
    grid.RowCount(2);
    grid.WriteCell(1, 0, "レースキー");
    grid.WriteCell(2, 0, "レース名");
    grid.WidthOfColumn(1, 0);
    grid.WidthOfColumn(2, 2600);
    grid.CursorColumn(1);
    // Takes no column number: it hides the cursor column, which the line before set to 1.
    grid.ColumnHidden(true);
    grid.FrozenColumns(1);
    grid.WriteCell(1, 1, "0601");
    grid.WriteCell(2, 1, "有馬\"記念\"");
    grid.WriteCell(1, 2, "0602");
    grid.WriteCell(2, 2, "a\\b");
    // The cursor now stands on cell (2, 1), so the colours, bold and alignment below land there
    // and the other three data cells show the defaults. Colours are written as plain integers with
    // red in the low byte: kRed gives 255 and white 16777215.
    grid.CursorColumn(2);
    grid.CursorRow(1);
    grid.ForeColor(kWhite);
    grid.BackColor(kRed);
    grid.CellBold(true);
    grid.SetCellAlign(CellAlign::Centre);

    // The empty optional at the end is written as null, not as an empty string.
    GridJsonHeader header{"20261220", "レース一覧", "T", "今日の分析 - 2026/12/20", std::nullopt};
    std::ostringstream out;
    WriteGridJson(out, grid, header);

    const std::string expected =
        "{\"date\":\"20261220\",\"tab\":\"レース一覧\",\"td\":\"T\","
        "\"caption\":\"今日の分析 - 2026/12/20\",\"nodata\":null,\"frozenColumns\":1,\n"
        "\"columns\":[{\"header\":\"レースキー\",\"width\":0,\"hidden\":true},"
        "{\"header\":\"レース名\",\"width\":2600,\"hidden\":false}],\n"
        "\"rows\":[\n"
        "[{\"text\":\"0601\",\"fore\":0,\"back\":16777215,\"bold\":false,\"kind\":1,\"align\":0},"
        "{\"text\":\"有馬\\\"記念\\\"\",\"fore\":16777215,\"back\":255,\"bold\":true,\"kind\":1,\"align\":2}],\n"
        "[{\"text\":\"0602\",\"fore\":0,\"back\":16777215,\"bold\":false,\"kind\":1,\"align\":0},"
        "{\"text\":\"a\\\\b\",\"fore\":0,\"back\":16777215,\"bold\":false,\"kind\":1,\"align\":0}]]}\n";
    EXPECT_EQ(out.str(), expected);
}

TEST(WriteGridJsonTest, CellTextIsWhatTheCellShows)
{
    GridModel grid;
    grid.ColumnCount(2);
    grid.RowCount(1);
    grid.WriteCell(1, 1, "1234567");
    grid.WriteCell(2, 1, "03");
    grid.CursorColumn(1);
    grid.CursorRow(1);
    grid.SetCellKind(CellKind::Decimal);
    grid.DecimalCount(0);
    grid.ShowCurrency(true);
    grid.ShowThousands(true);
    grid.SetCellAlign(CellAlign::Right);
    // Only the column moves; the row stays 1, so the Integer kind goes to the cell holding "03",
    // which is then written as "3".
    grid.CursorColumn(2);
    grid.SetCellKind(CellKind::Integer);

    std::ostringstream out;
    WriteGridJson(out, grid, {"20261220", "払戻情報", "T", "今日の分析 - 2026/12/20", std::nullopt});
    const std::string json = out.str();
    // The stored text is "1234567"; the JSON carries it as formatted by the cell's kind, currency,
    // thousands and decimal settings.
    EXPECT_NE(json.find("{\"text\":\"¥1,234,567\",\"fore\":0,\"back\":16777215,\"bold\":false,\"kind\":2,"
                        "\"align\":1}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("{\"text\":\"3\",\"fore\":0,\"back\":16777215,\"bold\":false,\"kind\":3,"), std::string::npos)
        << json;
}

TEST(WriteGridJsonTest, NoRowsWritesTheNoDataTextAndAnEmptyRowList)
{
    GridModel grid;
    grid.ColumnCount(0);
    grid.RowCount(0);
    GridJsonHeader header{"20261220", "払戻", "D", "今日の分析 - 2026/12/20", "データがありません"};
    std::ostringstream out;
    WriteGridJson(out, grid, header);
    EXPECT_EQ(out.str(),
              "{\"date\":\"20261220\",\"tab\":\"払戻\",\"td\":\"D\",\"caption\":\"今日の分析 - 2026/12/20\","
              "\"nodata\":\"データがありません\",\"frozenColumns\":0,\n\"columns\":[],\n\"rows\":[]}\n");
}

} // namespace
} // namespace hx
