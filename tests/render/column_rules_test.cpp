// The column rules, each on one-row results built in the test: texts, kinds, alignments, colours,
// bold and widths in width units.
#include "render/column_rules.h"
#include "render/numeric_text.h"
#include "render/render_colours.h"
#include "render_fixture.h"

#include <set>

namespace hx::test {
namespace {

using db::Value;

// One expectation about one cell. The values in row match fields by position, and header picks the
// cell to look at, which may belong to a column that was added or renamed. The optional members
// are compared only when set, so a case states just what it is about.
struct CellCase {
    const char* name;
    std::vector<Field> fields;
    std::vector<Value> row;
    std::string header;   // grid header of the cell checked (after renames)
    std::string text;     // the cell's text as written
    int widthU = -1;      // -1: not checked
    // Differs from text where the cell has a number format: a rate holds 20 and shows 20.0, a
    // payout holds 1230 and shows ¥1,230.
    std::optional<std::string> shown{};   // what the cell shows, when checked
    std::optional<CellKind> kind{};
    std::optional<CellAlign> align{};
    std::optional<Colour> fore{};
    std::optional<Colour> back{};
    std::optional<bool> bold{};
    // Compared in each case, unlike the optionals: leaving it out asserts that the column is not
    // hidden. A width of 0 is a separate state and does not count as hidden.
    bool hidden = false;
};

class ColumnRulesTest : public RenderFixture {
protected:
    // Renders each case afresh as a one-row result and examines a single cell of it, so several
    // cases can share fields and row and look at different columns. Lookup rows must be inserted
    // before the call, since rendering happens in here.
    void Check(const std::vector<CellCase>& cases)
    {
        for (const CellCase& c : cases) {
            SCOPED_TRACE(c.name);
            RenderRows(c.fields, {c.row});
            const int column = ColumnOf(c.header);
            // Column 0 means the header was not found. The assertion returns from Check, so the
            // cases after it in the same table are not run.
            ASSERT_NE(column, 0) << "no column " << c.header;
            const GridCell& cell = grid.Cell(column, 1);
            EXPECT_EQ(cell.text, c.text);
            if (c.widthU >= 0) {
                EXPECT_EQ(grid.WidthOfColumn(column), c.widthU * U);
            }
            if (c.shown) {
                EXPECT_EQ(grid.DisplayText(column, 1), *c.shown);
            }
            if (c.kind) {
                EXPECT_EQ(cell.kind, *c.kind);
            }
            if (c.align) {
                EXPECT_EQ(cell.align, *c.align);
            }
            if (c.fore) {
                EXPECT_EQ(cell.fore, *c.fore);
            }
            if (c.back) {
                EXPECT_EQ(cell.back, *c.back);
            }
            if (c.bold) {
                EXPECT_EQ(cell.bold, *c.bold);
            }
            EXPECT_EQ(grid.IsColumnHidden(column), c.hidden);
        }
    }
};

// These two fields each yield two grid columns: a visible one with the rounded text and a hidden
// one, its header ending in 値, that keeps the full value. The odds index also gets the short
// header オ指.
const Field kIdm{"ＩＤＭ", "T成績データ"};
const Field kOdds{"直前オッズ指数", "T本日のお気に入り"};

TEST(ColumnRuleTable, NamesEveryHeaderOnce)
{
    std::set<std::string_view> headers;
    // insert reports false in second when the header is already present; with two rules under one
    // header, a lookup by name could return only one of them.
    for (const ColumnRule& rule : ColumnRuleList()) {
        EXPECT_TRUE(headers.insert(rule.header).second) << rule.header;
        EXPECT_EQ(FindColumnRule(rule.header), rule.apply);
    }
    EXPECT_EQ(FindColumnRule("Ｒ"), nullptr);      // full-width: the default rule
    EXPECT_EQ(FindColumnRule("発走時間"), nullptr);
}

// IDM halves go to the even neighbour, 54.5 to 54 and 55.5 to 56, while the hidden column keeps
// 54.5. Zero is not treated alike everywhere: an odds index of 0 loses its text but keeps 4 units
// and a 0 in the value column, whereas a popularity of 0 is also left without width. Popularity 03
// goes through a number and so loses its leading zero.
TEST_F(ColumnRulesTest, IndexMarkAndOddsColumns)
{
    Check({
        {.name = "IDM 54.5 rounds to the even 54", .fields = {kIdm}, .row = {54.5}, .header = "ＩＤＭ", .text = "54",
         .widthU = 3, .kind = CellKind::Text, .align = CellAlign::Right, .fore = kGreen, .bold = true},
        {.name = "IDM 55.5 rounds to 56", .fields = {kIdm}, .row = {55.5}, .header = "ＩＤＭ", .text = "56", .widthU = 3},
        {.name = "IDM value column keeps 54.5", .fields = {kIdm}, .row = {54.5}, .header = "ＩＤＭ値", .text = "54.5",
         .shown = "54.5", .kind = CellKind::Decimal, .align = CellAlign::Right, .hidden = true},
        {.name = "IDM null stays empty and plain", .fields = {kIdm}, .row = {Value()}, .header = "ＩＤＭ", .text = "",
         .widthU = 0, .fore = kBlack, .bold = false},
        {.name = "IDM null leaves the value column empty", .fields = {kIdm}, .row = {Value()}, .header = "ＩＤＭ値",
         .text = "", .hidden = true},
        {.name = "mark column hidden", .fields = {{"総合印", "T本日のお気に入り"}}, .row = {"1"}, .header = "総合印",
         .text = "1", .hidden = true},
        {.name = "odds index 12.34 shows 12.3", .fields = {kOdds}, .row = {12.34}, .header = "オ指", .text = "12.3",
         .widthU = 4, .kind = CellKind::Text, .align = CellAlign::Left},
        {.name = "odds index value column holds 12.34", .fields = {kOdds}, .row = {12.34},
         .header = "直前オッズ指数値", .text = "12.34", .kind = CellKind::Decimal, .hidden = true},
        {.name = "odds index 0 is emptied", .fields = {kOdds}, .row = {0}, .header = "オ指", .text = "", .widthU = 4},
        {.name = "odds index 0 value column holds 0", .fields = {kOdds}, .row = {0}, .header = "直前オッズ指数値",
         .text = "0", .hidden = true},
        {.name = "paddock index empty stays empty", .fields = {{"直前パドック指数", ""}}, .row = {Value()},
         .header = "パ指", .text = "", .widthU = 4},
        {.name = "base odds", .fields = {{"基準オッズ", ""}}, .row = {"3.5"}, .header = "基単", .text = "3.5",
         .widthU = 4},
        {.name = "base place odds blank", .fields = {{"基準複勝オッズ", ""}}, .row = {" "}, .header = "基複",
         .text = " ", .widthU = 0},
        {.name = "popularity 03 shows 3", .fields = {{"基準人気順位", ""}}, .row = {"03"}, .header = "基準人気順位",
         .text = "3", .widthU = 2, .kind = CellKind::Integer},
        {.name = "popularity 0 emptied in white", .fields = {{"基準人気順位", ""}}, .row = {"0"},
         .header = "基準人気順位", .text = "", .widthU = 0, .fore = kWhite},
        {.name = "horse number blank", .fields = {{"馬番", ""}}, .row = {""}, .header = "馬番", .text = "",
         .widthU = 0},
        {.name = "BB rate null stays invisible", .fields = {{"騎手ＢＢ◎連対率", ""}}, .row = {Value()},
         .header = "騎手ＢＢ◎連対率", .text = "", .widthU = 0},
        {.name = "BB rate", .fields = {{"厩舎ＢＢ◎単勝回収率", ""}}, .row = {85}, .header = "厩舎ＢＢ◎単勝回収率",
         .text = "85", .widthU = 3, .kind = CellKind::Integer},
    });
}

// A number beyond what the column's whole or single-precision value can hold is shown as its
// text, the way a text that is no number is.
TEST_F(ColumnRulesTest, HugeNumbersAreShownAsTheirText)
{
    // 1e20 lies beyond the largest signed 64-bit number, about 9.22e18, and 9.2e18 lies just below
    // it. The second therefore still gets the IDM green, while the first stays black and not bold.
    // The width is set either way.
    const std::string e20 = "100000000000000000000";
    // 1e300 is also beyond single precision, whose largest value is about 3.4e38. It goes in as
    // 301 characters of text, and the same characters must come back.
    const std::string e300 = "1" + std::string(300, '0');
    Check({
        {.name = "IDM 1e20", .fields = {kIdm}, .row = {1e20}, .header = "ＩＤＭ", .text = e20, .widthU = 3,
         .fore = kBlack, .bold = false},
        {.name = "IDM -1e20", .fields = {kIdm}, .row = {-1e20}, .header = "ＩＤＭ", .text = "-" + e20, .widthU = 3},
        {.name = "IDM 9.2e18 still whole", .fields = {kIdm}, .row = {9.2e18}, .header = "ＩＤＭ",
         .text = "9200000000000000000", .widthU = 3, .fore = kGreen},
        {.name = "popularity of 21 digits", .fields = {{"基準人気順位", ""}}, .row = {e20}, .header = "基準人気順位",
         .text = e20, .widthU = 2},
        {.name = "age of 21 digits", .fields = {{"馬齢", ""}}, .row = {e20}, .header = "馬齢", .text = e20, .widthU = 2},
        {.name = "odds index 1e300", .fields = {kOdds}, .row = {e300}, .header = "オ指", .text = e300, .widthU = 4},
    });
}

// Code 9 and a null both end with no text and no width, and bold tells them apart: code 9 is bold,
// the null is not. The dark background of codes 4 and 5 is Rgb(1, 1, 1), not kBlack.
TEST_F(ColumnRulesTest, RiseCodes)
{
    const Field rise{"上昇度コード", "T成績データ"};
    Check({
        {.name = "1", .fields = {rise}, .row = {"1"}, .header = "上昇度コード", .text = "AA", .widthU = 2,
         .fore = kRed, .back = kWhite, .bold = true},
        {.name = "2", .fields = {rise}, .row = {"2"}, .header = "上昇度コード", .text = "Ａ", .widthU = 2, .fore = kRed},
        {.name = "3", .fields = {rise}, .row = {"3"}, .header = "上昇度コード", .text = "Ｂ", .widthU = 2,
         .fore = kBlue},
        {.name = "4", .fields = {rise}, .row = {"4"}, .header = "上昇度コード", .text = "Ｃ", .widthU = 2,
         .fore = kWhite, .back = Rgb(1, 1, 1), .bold = true},
        {.name = "5", .fields = {rise}, .row = {"5"}, .header = "上昇度コード", .text = "Ｄ", .widthU = 2,
         .fore = kWhite, .back = Rgb(1, 1, 1)},
        {.name = "9 empty, bold, no width", .fields = {rise}, .row = {"9"}, .header = "上昇度コード", .text = "",
         .widthU = 0, .bold = true},
        {.name = "blank", .fields = {rise}, .row = {Value()}, .header = "上昇度コード", .text = "", .widthU = 0,
         .bold = false},
    });
}

// Blank values differ by column: a sire keeps its 17 units, while a jockey, an age or a time falls
// to width 0. The time 1234 is read as one digit of minutes followed by tenths of seconds, 1 and
// 23.4, and written 1:23.4.
TEST_F(ColumnRulesTest, HorsePeopleAndResults)
{
    const Field pos{"着順", "T成績データ"};
    // The name rule uses a second field of the same row: code 01 puts (外) before the name, and 99,
    // which finds no mark, leaves the name as it is. The mark field keeps its code in a hidden
    // column.
    const std::vector<Field> marked{{"馬名", "T馬基本データ"}, {"馬名用馬記号", "T馬基本データ"}};
    Check({
        {.name = "1st white on red", .fields = {pos}, .row = {1}, .header = "着順", .text = "1", .widthU = 2,
         .kind = CellKind::Integer, .align = CellAlign::Right, .fore = kWhite, .back = kRed, .bold = true},
        {.name = "2nd white on blue", .fields = {pos}, .row = {2}, .header = "着順", .text = "2", .widthU = 2,
         .fore = kWhite, .back = kBlue, .bold = true},
        {.name = "3rd white on green", .fields = {pos}, .row = {3}, .header = "着順", .text = "3", .widthU = 2,
         .fore = kWhite, .back = kGreen, .bold = true},
        {.name = "4th black on white", .fields = {pos}, .row = {4}, .header = "着順", .text = "4", .widthU = 2,
         .fore = kBlack, .back = kWhite, .bold = false},
        {.name = "0 emptied", .fields = {pos}, .row = {0}, .header = "着順", .text = "", .widthU = 0},
        {.name = "blank emptied", .fields = {pos}, .row = {Value()}, .header = "着順", .text = "", .widthU = 0,
         .bold = false},
        {.name = "mark before the name", .fields = marked, .row = {"ホース", "01"}, .header = "馬名",
         .text = "(外)ホース", .widthU = 17},
        {.name = "mark code without a row", .fields = marked, .row = {"ホース", "99"}, .header = "馬名",
         .text = "ホース", .widthU = 17},
        {.name = "mark column hidden", .fields = marked, .row = {"ホース", "01"}, .header = "馬名用馬記号",
         .text = "01", .hidden = true},
        {.name = "favourites have no mark", .fields = {{"馬名", "T本日のお気に入り"}}, .row = {"ホース"},
         .header = "馬名", .text = "ホース", .widthU = 17},
        {.name = "sex 2", .fields = {{"性別コード", "T馬基本データ"}}, .row = {"2"}, .header = "性別", .text = "牝",
         .widthU = 2},
        {.name = "sex 9 kept", .fields = {{"性別コード", "T馬基本データ"}}, .row = {"9"}, .header = "性別",
         .text = "9", .widthU = 2},
        {.name = "age", .fields = {{"馬齢", ""}}, .row = {4}, .header = "馬齢", .text = "4", .widthU = 2,
         .kind = CellKind::Integer},
        {.name = "age blank", .fields = {{"馬齢", ""}}, .row = {Value()}, .header = "馬齢", .text = "", .widthU = 0},
        {.name = "time", .fields = {{"タイム", "T成績データ"}}, .row = {"1234"}, .header = "タイム", .text = "1:23.4",
         .widthU = 5, .align = CellAlign::Right, .bold = true},
        {.name = "time blank", .fields = {{"タイム", "T成績データ"}}, .row = {""}, .header = "タイム", .text = "",
         .widthU = 0, .align = CellAlign::Right, .bold = false},
        {.name = "sire blank still wide", .fields = {{"父馬名", ""}}, .row = {""}, .header = "父馬名", .text = "",
         .widthU = 17},
        {.name = "jockey blank invisible", .fields = {{"騎手名", ""}}, .row = {"  "}, .header = "騎手名",
         .text = "  ", .widthU = 0},
        {.name = "trainer", .fields = {{"調教師名", ""}}, .row = {"藤沢"}, .header = "調教師名", .text = "藤沢",
         .widthU = 8},
    });
}

// The colours of a tag are not in the rendered row. They come from the memo of a record in the
// table that the チェック field belongs to, found through the race key or registration number in the
// same row. A memo without colour items gives white on red; with no record the colours stay black
// on white, though bold and width are still set.
TEST_F(ColumnRulesTest, TagColoursComeFromTheSourceTablesMemo)
{
    // The numbers hold red in the lowest byte: 16711680 is FF0000 in hexadecimal and means blue,
    // 65535 is 00FFFF and means yellow.
    Exec("INSERT INTO T番組データ (レースキー, ユーザメモ) VALUES ('R1', 'メモ'), "
         "('R2', '%FC{16711680}%BC{65535}%AD{20240101}%ED{20240102}')");
    // The same key R1, but with a foreground only: 65280 is 00FF00, green, and the missing
    // background falls back to red. Reading the T table instead would give white text.
    Exec("INSERT INTO D番組データ (レースキー, ユーザメモ) VALUES ('R1', '%FC{65280}')");
    Exec("INSERT INTO T馬基本データ (血統登録番号, ユーザメモ) VALUES ('H1', '%FC{16711680}%BC{65535}')");
    const std::vector<Field> race{{"レースキー", "T番組データ"}, {"チェック", "T番組データ"}};
    const std::vector<Field> archive{{"レースキー", "D番組データ"}, {"チェック", "D番組データ"}};
    // The row holds both keys, and the memo of R1 has no colours. Blue on yellow therefore has to
    // come from H1, which shows that the table of the チェック field decides, not the table of the key
    // fields.
    const std::vector<Field> horse{{"レースキー", "T競走馬データ"}, {"血統登録番号", "T競走馬データ"},
                                   {"チェック", "T馬基本データ"}};
    const Colour yellow = Rgb(255, 255, 0);
    Check({
        {.name = "no items: white on red", .fields = race, .row = {"R1", "買い"}, .header = "チェック", .text = "買い",
         .widthU = 7, .fore = kWhite, .back = kRed, .bold = true},
        {.name = "stored colours", .fields = race, .row = {"R2", "買い"}, .header = "チェック", .text = "買い",
         .widthU = 7, .fore = kBlue, .back = yellow},
        {.name = "archive race card", .fields = archive, .row = {"R1", "穴"}, .header = "チェック", .text = "穴",
         .fore = Rgb(0, 255, 0), .back = kRed},
        {.name = "horse memo, not the race's", .fields = horse, .row = {"R1", "H1", "注"}, .header = "チェック",
         .text = "注", .fore = kBlue, .back = yellow},
        {.name = "race not found keeps colours", .fields = race, .row = {"R9", "買い"}, .header = "チェック",
         .text = "買い", .widthU = 7, .fore = kBlack, .back = kWhite, .bold = true},
        {.name = "other table keeps colours", .fields = {{"チェック", "T本日のお気に入り"}}, .row = {"x"},
         .header = "チェック", .text = "x", .fore = kBlack, .back = kWhite},
        {.name = "no tag", .fields = race, .row = {"R2", Value()}, .header = "チェック", .text = "", .widthU = 0,
         .fore = kBlack, .back = kWhite, .bold = false},
    });
}

// Stripping the memo removes the % items with their braces and leaves the text after them. Empty
// values differ by column: memo, group and corner fall to width 0, while the review keeps its 31
// units.
TEST_F(ColumnRulesTest, MemoReviewCommentsAndCorners)
{
    // A corner column may hold a plain number or a passing order. A number becomes an integer
    // aligned left, and 0 is emptied; (1,3)2-4 is no number and stays unchanged.
    const Field corner{"コーナー位置１", "T成績レースデータ"};
    Check({
        {.name = "memo stripped", .fields = {{"ユーザメモ", "T番組データ"}},
         .row = {"%FC{16711680}%BC{65535}%AD{20240101}%ED{20240102}長距離向き"}, .header = "ユーザメモ",
         .text = "長距離向き", .widthU = 30},
        {.name = "memo blank", .fields = {{"ユーザメモ", "T番組データ"}}, .row = {Value()}, .header = "ユーザメモ",
         .text = "", .widthU = 0},
        {.name = "review always wide", .fields = {{"ユーザ短評", "T番組データ"}}, .row = {Value()},
         .header = "ユーザ短評", .text = "", .widthU = 31},
        {.name = "comment", .fields = {{"コメント", ""}}, .row = {"好調"}, .header = "コメント", .text = "好調",
         .widthU = 15},
        {.name = "group blank", .fields = {{"グループ名", ""}}, .row = {""}, .header = "グループ名", .text = "",
         .widthU = 0},
        {.name = "corner 3", .fields = {corner}, .row = {"3"}, .header = "コーナー位置１", .text = "3", .widthU = 30,
         .kind = CellKind::Integer, .align = CellAlign::Left},
        {.name = "corner 0 emptied", .fields = {corner}, .row = {"0"}, .header = "コーナー位置１", .text = "",
         .widthU = 0},
        {.name = "corner blank", .fields = {corner}, .row = {Value()}, .header = "コーナー位置１", .text = "",
         .widthU = 0},
        {.name = "passing order shown as it stands", .fields = {corner}, .row = {"(1,3)2-4"},
         .header = "コーナー位置１", .text = "(1,3)2-4", .widthU = 30, .shown = "(1,3)2-4"},
    });
}

// Unknown codes are handled per column: course 30 and an affiliation without a master row keep the
// code, while an unknown gear code is emptied and keeps its 2 units. The track code is compared
// untrimmed, so a space before the 1 empties the cell; the region name 栗東 is recognised with
// spaces around it, and they stay in the text.
TEST_F(ColumnRulesTest, RaceKeyAndAffiliationColumns)
{
    // Both masters hold the code J1 but with different regions, so 大井 or 船橋 in the cell tells
    // which table was searched for affiliation 3.
    Exec("INSERT INTO T騎手マスタ (騎手コード, 所属地域名) VALUES ('J1', '大井')");
    Exec("INSERT INTO T調教師マスタ (調教師コード, 所属地域名) VALUES ('J1', '船橋')");
    // Affiliations 1 and 2 have fixed texts that depend on the source table: 1 is 関東 for a jockey
    // and 美浦 for a trainer. For 3 the code in the first field serves as the lookup key.
    const std::vector<Field> jockey{{"騎手コード", "T騎手マスタ"}, {"所属コード", "T騎手マスタ"}};
    const std::vector<Field> trainer{{"調教師コード", "T調教師マスタ"}, {"所属コード", "T調教師マスタ"}};
    Check({
        {.name = "race key hidden", .fields = {{"レースキー", "T番組データ"}}, .row = {"R1"}, .header = "レースキー",
         .text = "R1", .hidden = true},
        {.name = "registration number hidden", .fields = {{"血統登録番号", ""}}, .row = {"H1"},
         .header = "血統登録番号", .text = "H1", .hidden = true},
        {.name = "jockey code hidden", .fields = jockey, .row = {"J1", "1"}, .header = "騎手コード", .text = "J1",
         .hidden = true},
        {.name = "course 05", .fields = {{"場", ""}}, .row = {"05"}, .header = "場", .text = "東京", .widthU = 5},
        {.name = "course 10", .fields = {{"場", ""}}, .row = {"10"}, .header = "場", .text = "小倉", .widthU = 5},
        {.name = "course 30 kept", .fields = {{"場", ""}}, .row = {"30"}, .header = "場", .text = "30", .widthU = 5},
        {.name = "course name kept", .fields = {{"場", ""}}, .row = {"東京"}, .header = "場", .text = "東京"},
        {.name = "race number", .fields = {{"R", ""}}, .row = {"11"}, .header = "R", .text = "11", .widthU = 3,
         .align = CellAlign::Right},
        {.name = "race name", .fields = {{"レース名", ""}}, .row = {""}, .header = "レース名", .text = "", .widthU = 15},
        {.name = "distance", .fields = {{"距離", ""}}, .row = {1600}, .header = "距離", .text = "1600", .widthU = 4,
         .align = CellAlign::Right},
        {.name = "turf", .fields = {{"芝ダ障害コード", ""}}, .row = {"1"}, .header = "芝ダ障害コード", .text = "芝",
         .widthU = 2},
        {.name = "jump", .fields = {{"芝ダ障害コード", ""}}, .row = {"3"}, .header = "芝ダ障害コード", .text = "障"},
        {.name = "track with a leading space", .fields = {{"芝ダ障害コード", ""}}, .row = {" 1"},
         .header = "芝ダ障害コード", .text = "", .widthU = 2},
        {.name = "track blank", .fields = {{"芝ダ障害コード", ""}}, .row = {""}, .header = "芝ダ障害コード",
         .text = "", .widthU = 0},
        {.name = "condition blank", .fields = {{"競走条件", ""}}, .row = {Value()}, .header = "競走条件", .text = "",
         .widthU = 0},
        {.name = "race type", .fields = {{"競走種別", ""}}, .row = {"３歳"}, .header = "競走種別", .text = "３歳",
         .widthU = 7},
        {.name = "meeting number", .fields = {{"回数", ""}}, .row = {"5"}, .header = "回数", .text = "5", .widthU = 5},
        {.name = "jockey 1", .fields = jockey, .row = {"J1", "1"}, .header = "所属", .text = "関東", .widthU = 4,
         .fore = kBlue},
        {.name = "jockey 2", .fields = jockey, .row = {"J1", "2"}, .header = "所属", .text = "関西", .fore = kGreen},
        {.name = "jockey 3 from the jockey master", .fields = jockey, .row = {"J1", "3"}, .header = "所属",
         .text = "大井", .widthU = 4, .fore = kMagenta},
        {.name = "jockey 3 not found", .fields = jockey, .row = {"J9", "3"}, .header = "所属", .text = "3",
         .fore = kBlack},
        {.name = "trainer 1", .fields = trainer, .row = {"J1", "1"}, .header = "所属", .text = "美浦", .fore = kBlue},
        {.name = "trainer 2", .fields = trainer, .row = {"J1", "2"}, .header = "所属", .text = "栗東", .fore = kGreen},
        {.name = "trainer 3 from the trainer master", .fields = trainer, .row = {"J1", "3"}, .header = "所属",
         .text = "船橋", .fore = kMagenta},
        {.name = "affiliation blank", .fields = jockey, .row = {"J1", Value()}, .header = "所属", .text = "",
         .widthU = 0},
        {.name = "stable area 美浦", .fields = {{"調教師所属", ""}}, .row = {"美浦"}, .header = "調教師所属",
         .text = "美浦", .widthU = 4, .fore = kBlue},
        {.name = "region 栗東", .fields = {{"所属地域名", ""}}, .row = {" 栗東 "}, .header = "所属地域名",
         .text = " 栗東 ", .fore = kGreen},
        {.name = "region other", .fields = {{"所属地域名", ""}}, .row = {"大井"}, .header = "所属地域名",
         .text = "大井", .fore = kMagenta},
        {.name = "gear 1", .fields = {{"直前馬具変更情報", ""}}, .row = {"1"}, .header = "直前馬具変更情報",
         .text = "＊", .widthU = 2},
        {.name = "gear 2", .fields = {{"直前馬具変更情報", ""}}, .row = {"2"}, .header = "直前馬具変更情報",
         .text = "＠"},
        {.name = "gear other", .fields = {{"直前馬具変更情報", ""}}, .row = {"7"}, .header = "直前馬具変更情報",
         .text = "", .widthU = 2},
        {.name = "BB mark 1", .fields = {{"騎手ＢＢ印", ""}}, .row = {"1"}, .header = "騎手ＢＢ印", .text = "◎",
         .widthU = 2},
        {.name = "BB mark 8", .fields = {{"厩舎ＢＢ印", ""}}, .row = {"8"}, .header = "厩舎ＢＢ印", .text = "",
         .widthU = 2},
    });
}

// The rates are worked out from the counts of the same row and replace the zeros stored in it: 2
// firsts in 10 runs give 20, firsts and seconds together, 3 in 10, give 30. The cell keeps the
// full quotient, and rounding to one decimal affects only what is shown, so 1 in 3 shows 33.3.
TEST_F(ColumnRulesTest, StatisticsRates)
{
    const std::vector<Field> stats{{"度数", ""},   {"１着数", ""}, {"２着数", ""},     {"３着数", ""},
                                   {"着外数", ""}, {"勝率", ""},   {"連対率", ""},     {"複勝率", ""},
                                   {"単勝回収率", ""}, {"複勝回収率", ""}};
    // The order follows stats: runs, four place counts, three rates, two payout totals. The empty
    // total and the stored 0.0 must both end as 0 in grey.
    const std::vector<Value> counted{10, 2, 1, 0, 7, 0, 0, 0, Value(), 0.0};
    const std::vector<Value> empty{5, Value(), Value(), Value(), Value(), 0, 0, 0, Value(), Value()};
    // The last two values are sums to be divided by the runs: 2500 / 20 = 125, in red, and 1900 /
    // 20 = 95, in black. The null second places count as 0, so the top-two rate is 1 in 20, or 5.
    const std::vector<Value> returns{20, 1, Value(), Value(), 19, 0, 0, 0, 2500, 1900};
    const std::vector<Value> noWins{3, Value(), Value(), Value(), 3, 0, 0, 0, Value(), Value()};
    const std::vector<Value> thirds{3, 1, Value(), Value(), 2, 0, 0, 0, Value(), Value()};
    Check({
        {.name = "runs", .fields = stats, .row = counted, .header = "度数", .text = "10", .widthU = 6, .bold = true},
        {.name = "firsts", .fields = stats, .row = counted, .header = "１着数", .text = "2", .widthU = 5,
         .fore = kWhite, .back = kRed, .bold = true},
        {.name = "seconds", .fields = stats, .row = counted, .header = "２着数", .text = "1", .back = kBlue},
        {.name = "thirds 0 plain", .fields = stats, .row = counted, .header = "３着数", .text = "0", .widthU = 5,
         .fore = kBlack, .back = kWhite, .bold = false},
        {.name = "empty first count plain", .fields = stats, .row = empty, .header = "１着数", .text = "",
         .widthU = 5, .bold = false},
        {.name = "others", .fields = stats, .row = counted, .header = "着外数", .text = "7", .widthU = 5},
        {.name = "win rate 2 of 10", .fields = stats, .row = counted, .header = "勝率", .text = "20", .widthU = 5,
         .shown = "20.0", .kind = CellKind::Decimal, .fore = kBlack},
        {.name = "top-two rate 3 of 10", .fields = stats, .row = counted, .header = "連対率", .text = "30",
         .shown = "30.0"},
        {.name = "top-three rate 3 of 10", .fields = stats, .row = counted, .header = "複勝率", .text = "30",
         .shown = "30.0"},
        {.name = "rate keeps its full value", .fields = stats, .row = thirds, .header = "勝率",
         .text = NumberText(100.0 / 3), .shown = "33.3"},
        {.name = "no counts keep 0 in grey", .fields = stats, .row = empty, .header = "連対率", .text = "0",
         .shown = "0.0", .fore = kGrayText},
        {.name = "one win in 20", .fields = stats, .row = returns, .header = "連対率", .text = "5",
         .fore = kBlack},
        {.name = "no wins: 0.0 in grey", .fields = stats, .row = noWins, .header = "勝率", .text = "0",
         .shown = "0.0", .fore = kGrayText},
        {.name = "return 2500 over 20", .fields = stats, .row = returns, .header = "単勝回収率", .text = "125",
         .widthU = 6, .shown = "125.0", .fore = kRed},
        {.name = "return under 100", .fields = stats, .row = returns, .header = "複勝回収率", .text = "95",
         .fore = kBlack},
        {.name = "empty total 0 in grey", .fields = stats, .row = counted, .header = "単勝回収率", .text = "0",
         .shown = "0.0", .fore = kGrayText},
        {.name = "total 0.0 in grey", .fields = stats, .row = counted, .header = "複勝回収率", .text = "0",
         .fore = kGrayText},
    });
}

// For the favourites table the same headers hold finished rates, so nothing is recomputed: with 2
// firsts in 10 runs the win rate stays at the stored 12.5 and does not become 20.
TEST_F(ColumnRulesTest, FavouritesRatesAreShownAsStored)
{
    const std::string fav = "T本日のお気に入り";
    const std::vector<Field> stats{{"度数", fav},   {"１着数", fav}, {"２着数", fav},     {"３着数", fav},
                                   {"着外数", fav}, {"勝率", fav},   {"単勝回収率", fav}, {"複勝回収率", fav}};
    const std::vector<Value> row{10, 2, 1, 0, 7, 12.5, 85.5, 130};
    // Colour follows the value as shown with one decimal. 0.04 shows 0.0, so it is replaced by 0
    // and greyed; 99.96 shows 100.0 and turns red, though the cell still holds 99.96.
    const std::vector<Value> nearZero{10, 0, 0, 0, 10, 0, 0.04, 99.96};
    Check({
        {.name = "win rate stored", .fields = stats, .row = row, .header = "勝率", .text = "12.5", .shown = "12.5",
         .fore = kBlack},
        {.name = "return rate stored", .fields = stats, .row = row, .header = "単勝回収率", .text = "85.5",
         .fore = kBlack},
        {.name = "stored return of 130 in red", .fields = stats, .row = row, .header = "複勝回収率", .text = "130",
         .shown = "130.0", .fore = kRed},
        {.name = "stored return showing 0.0 is 0 in grey", .fields = stats, .row = nearZero, .header = "単勝回収率",
         .text = "0", .shown = "0.0", .fore = kGrayText},
        {.name = "stored return showing 100.0 in red", .fields = stats, .row = nearZero, .header = "複勝回収率",
         .text = "99.96", .shown = "100.0", .fore = kRed},
    });
}

// An empty or zero first slot is filled from the second, which is itself hidden and keeps its
// value. The cell holds the bare number, 1230; the yen sign and the comma appear only in the
// displayed text.
TEST_F(ColumnRulesTest, WinPayoutTakesTheSecondSlotOnADeadHeat)
{
    const std::vector<Field> fields{{"単勝", ""}, {"単勝２", ""}};
    Check({
        {.name = "first slot", .fields = fields, .row = {450, 0}, .header = "単勝", .text = "450", .widthU = 6,
         .shown = "¥450", .kind = CellKind::Decimal},
        {.name = "dead heat", .fields = fields, .row = {0, 1230}, .header = "単勝", .text = "1230",
         .shown = "¥1,230"},
        {.name = "empty first slot", .fields = fields, .row = {Value(), 380}, .header = "単勝", .text = "380"},
        {.name = "second slot hidden", .fields = fields, .row = {0, 1230}, .header = "単勝２", .text = "1230",
         .hidden = true},
    });
}

// Combination codes are cut into two digits per horse, 0305 into 03-05, but one digit per bracket,
// 36 into 3-6. A bracket code of one digit is padded in front with a space, so 6 becomes " -6".
// All-zero codes and payouts of 0 are emptied and leave the column without width. A furlong time
// is in tenths of a second, 123 becoming 12.3; a blank one stays text.
TEST_F(ColumnRulesTest, PayoutsCombinationsAndFurlongTimes)
{
    Check({
        {.name = "horse number", .fields = {{"単勝馬番１", ""}}, .row = {"05"}, .header = "単勝馬番１", .text = "05",
         .widthU = 2},
        {.name = "no horse", .fields = {{"複勝馬番４", ""}}, .row = {"00"}, .header = "複勝馬番４", .text = "",
         .widthU = 0},
        {.name = "bracket 36", .fields = {{"枠連組合せ１", ""}}, .row = {"36"}, .header = "枠連組合せ１",
         .text = "3-6", .widthU = 3},
        {.name = "bracket 6", .fields = {{"枠連組合せ２", ""}}, .row = {"6"}, .header = "枠連組合せ２",
         .text = " -6", .widthU = 3},
        {.name = "bracket none", .fields = {{"枠連組合せ２", ""}}, .row = {"00"}, .header = "枠連組合せ２",
         .text = "", .widthU = 0},
        {.name = "quinella", .fields = {{"馬連組合せ１", ""}}, .row = {"0305"}, .header = "馬連組合せ１",
         .text = "03-05", .widthU = 5},
        {.name = "wide none", .fields = {{"ワイド組合せ５", ""}}, .row = {"0000"}, .header = "ワイド組合せ５",
         .text = "", .widthU = 0},
        {.name = "trifecta", .fields = {{"３連単組合せ１", ""}}, .row = {"010203"}, .header = "３連単組合せ１",
         .text = "01-02-03", .widthU = 7},
        {.name = "payout", .fields = {{"複勝払戻１", ""}}, .row = {1230}, .header = "複勝払戻１", .text = "1230",
         .widthU = 6, .shown = "¥1,230", .kind = CellKind::Decimal},
        {.name = "payout 0 emptied", .fields = {{"単勝払戻２", ""}}, .row = {0}, .header = "単勝払戻２", .text = "",
         .widthU = 0},
        {.name = "trio payout", .fields = {{"３連複払戻１", ""}}, .row = {15420}, .header = "３連複払戻１",
         .text = "15420", .widthU = 7, .shown = "¥15,420"},
        {.name = "furlong 123", .fields = {{"ハロンタイム01", ""}}, .row = {"123"}, .header = "ハロンタイム01",
         .text = "12.3", .widthU = 4, .shown = "12.3", .kind = CellKind::Decimal, .align = CellAlign::Right},
        {.name = "furlong 18 blank", .fields = {{"ハロンタイム18", ""}}, .row = {"   "}, .header = "ハロンタイム18",
         .text = "   ", .widthU = 0, .kind = CellKind::Text},
    });
}

// A rule sets the column width before it changes the cell, and a width that does not fit ends it
// there. Hence each case expects the raw value in the default colours and a grid that is not
// visible. Moving the width behind the text or colour step in one of these rules would break this
// test.
TEST_F(ColumnRulesTest, ARuleStopsAtAWidthBeyondSixteenBits)
{
    WriteIni("[HXView]\nFontSize=2000\n");   // the unit fits 16 bits, two units do not
    // R1 has a stored colour so that a tag rule that went on would turn the text blue and fail the
    // check.
    Exec("INSERT INTO T番組データ (レースキー, ユーザメモ) VALUES ('R1', '%FC{16711680}')");
    // The values are ones that the rules do change at a normal size, such as 05 to 東京, 123 to 12.3
    // or 2500 over 20 runs to 125. An unchanged cell therefore shows that the rule stopped, not
    // that it had nothing to do.
    struct Case {
        const char* name;
        std::vector<Field> fields;
        std::vector<Value> row;
        const char* header;
        const char* text;
    } cases[] = {
        {"tag not coloured", {{"レースキー", "T番組データ"}, {"チェック", "T番組データ"}}, {"R1", "買い"}, "チェック", "買い"},
        {"course not looked up", {{"場", ""}}, {"05"}, "場", "05"},
        {"track code kept", {{"芝ダ障害コード", ""}}, {"1"}, "芝ダ障害コード", "1"},
        {"affiliation code kept", {{"騎手コード", "T騎手マスタ"}, {"所属コード", "T騎手マスタ"}}, {"J1", "1"}, "所属", "1"},
        {"first places not coloured", {{"１着数", ""}}, {2}, "１着数", "2"},
        {"return total kept", {{"度数", ""}, {"単勝回収率", ""}}, {20, 2500}, "単勝回収率", "2500"},
        {"win payout not replaced", {{"単勝", ""}, {"単勝２", ""}}, {0, 380}, "単勝", "0"},
        {"furlong time kept", {{"ハロンタイム01", ""}}, {"123"}, "ハロンタイム01", "123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderRows(c.fields, {c.row});
        const int column = ColumnOf(c.header);
        ASSERT_NE(column, 0);
        EXPECT_EQ(grid.ReadCell(column, 1), c.text);
        EXPECT_EQ(grid.Cell(column, 1).fore, kBlack);
        EXPECT_EQ(grid.Cell(column, 1).back, kWhite);
        EXPECT_FALSE(grid.Visible());
    }
}

TEST_F(ColumnRulesTest, AnAllZeroPayoutColumnIsInvisible)
{
    // The second payout is listed first, so it is grid column 1. Its three zeros are emptied and
    // leave it without width, while 単勝払戻１ beside it still gets its 6 units.
    RenderRows({{"単勝払戻２", ""}, {"単勝払戻１", ""}}, {{0, 300}, {0, 450}, {0, 120}});
    EXPECT_EQ(grid.WidthOfColumn(1), 0);
    EXPECT_EQ(grid.WidthOfColumn(2), 6 * U);
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(grid.ReadCell(1, row), "");
}

// The second row must take over nothing from the first: neither the text 54, nor bold, nor the
// 54.5 of the value column, which is column 2 here.
TEST_F(ColumnRulesTest, AnIdmRowAfterAValueDoesNotInheritIt)
{
    RenderRows({kIdm}, {{54.5}, {Value()}});
    EXPECT_EQ(grid.ReadCell(1, 2), "");
    EXPECT_FALSE(grid.Cell(1, 2).bold);
    EXPECT_EQ(grid.ReadCell(2, 1), "54.5");
    EXPECT_EQ(grid.ReadCell(2, 2), "");
    // A null row alone gives width 0, but here the 3 units from the first row remain.
    EXPECT_EQ(grid.WidthOfColumn(1), 3 * U);
}

} // namespace
} // namespace hx::test
