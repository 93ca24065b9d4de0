/*
 * Exports small grids to a day's workbook in a temporary folder, then reads the file back and
 * compares cells, styles, widths and borders. Data goes from a GridModel through
 * ExportGridToWorkbook to a file on disk and, by way of ReadWorkbook, into the checks; two tests
 * put a Python spreadsheet library on the other end instead. The fixture's path() and exportGrid()
 * share one fixed day, so repeated exports in a test land in the same file and build on each
 * other. Other tests set up locks, damaged files or permissions first and check the status,
 * message, log and callbacks.
 */
#include "output/day_workbook_export.h"
#include "output/workbook_reader.h"
#include "output/workbook_writer.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace hx {
namespace {

// The grid of a small rendered view: a header row, then rows of a text name, a right-aligned text,
// a money cell, an integer cell and a hidden key column.
void FillSmallGrid(GridModel& grid)
{
    grid.ColumnCount(5);
    grid.RowCount(2);
    const char* headers[] = {"馬名", "馬番", "賞金", "着順", "レースキー"};
    for (int c = 1; c <= 5; ++c)
        grid.WriteCell(c, 0, headers[c - 1]);
    grid.WidthOfColumn(1, 1930);   // 16 characters of 120 twips, and some
    grid.WidthOfColumn(2, 360);
    grid.WidthOfColumn(3, 1200);
    grid.WidthOfColumn(4, 0);
    grid.CursorColumn(5);
    grid.ColumnHidden(true);
    for (int r = 1; r <= 2; ++r) {
        grid.WriteCell(1, r, r == 1 ? "テスト馬" : "");
        grid.WriteCell(2, r, "0" + std::to_string(r));
        grid.WriteCell(3, r, r == 1 ? "1234567" : "-50.4");
        grid.WriteCell(4, r, "03");
        grid.WriteCell(5, r, "2026122005010" + std::to_string(r));
    }
    // With the cursor row at -1 a setting goes to the column rather than to one cell, which is why
    // the checks on sheet row 2 find these alignments and kinds without that cell ever being
    // selected.
    grid.CursorRow(-1);
    grid.CursorColumn(2);
    grid.SetCellAlign(CellAlign::Right);
    grid.CursorColumn(3);
    grid.SetCellKind(CellKind::Decimal);
    grid.DecimalCount(0);
    grid.ShowCurrency(true);
    grid.ShowThousands(true);
    grid.SetCellAlign(CellAlign::Right);
    grid.CursorColumn(4);
    grid.SetCellKind(CellKind::Integer);
    grid.CursorColumn(1);
    // Now a single cell is selected: colours, bold and size go to the name in row 1 only, and the
    // name cell of row 2 keeps its white fill.
    grid.CursorRow(1);
    grid.ForeColor(kRed);
    grid.BackColor(Rgb(255, 255, 192));
    grid.CellBold(true);
    grid.CellFontSize(12);
    grid.CursorColumn(3);
    grid.CursorRow(2);   // where the window's cursor happens to be
}

// Makes a grid whose cell texts are "column-row", header row 0 included. "3-1" is thus column 3 of
// grid row 1, which the export puts in sheet row 2, so a check can tell where a value came from.
GridModel Grid(int columns, int rows)
{
    GridModel grid;
    grid.ColumnCount(columns);
    grid.RowCount(rows);
    for (int r = 0; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c)
            grid.WriteCell(c, r, std::to_string(c) + "-" + std::to_string(r));
    return grid;
}

// Gives each test its own folder and log capture. The callbacks are handed over at each export, so
// a test sets those it wants to watch before it calls exportGrid().
class DayWorkbookExportTest : public ::testing::Test {
protected:
    // Ends in a slash so that a file name or a subfolder such as "missing/" can be appended
    // directly.
    std::string folder() const { return dir.str() + "/"; }
    std::string path() const { return dir.file("20261220.xlsx"); }

    // Reads the day's workbook back. ASSERT macros need a function returning void, so a failed
    // read is recorded with EXPECT, along with the reader's description, and the caller goes on
    // with an empty workbook.
    Workbook read() const
    {
        ErrorRecord error;
        auto workbook = ReadWorkbook(path(), error);
        EXPECT_TRUE(workbook) << error.description;
        return workbook ? std::move(*workbook) : Workbook{};
    }

    // Uses the day that path() is named after; change one and the other has to follow, or read()
    // looks for the wrong file.
    ExportResult exportGrid(const GridModel& grid, const std::string& tab)
    {
        return ExportGridToWorkbook(grid, tab, Day::FromDigits("20261220"), folder(), callbacks);
    }

    test::TempDir dir;
    test::LogCapture log;
    ExportCallbacks callbacks;
};

TEST_F(DayWorkbookExportTest, TheDayWorkbookIsNamedAfterTheDay)
{
    EXPECT_EQ(DayWorkbookPath("/p/", *Day::FromDigits("20261220")), "/p/20261220.xlsx");
    // Month and day are padded to two digits, whatever form the date was entered in.
    EXPECT_EQ(DayWorkbookPath("/p/", *Day::Parse("2024/2/9")), "/p/20240209.xlsx");
    // Without a day in the date box nothing is written.
    const ExportResult result = ExportGridToWorkbook(Grid(1, 1), "レース一覧", std::nullopt, folder(), callbacks);
    EXPECT_EQ(result.status, ExportStatus::NoDay);
    EXPECT_FALSE(result.message);
    // The folder must hold nothing at all, so a leftover temporary file would fail here too.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(DayWorkbookExportTest, CellsKeepTextFontsColoursAndWidths)
{
    GridModel grid;
    FillSmallGrid(grid);
    const ExportResult result = exportGrid(grid, "レース一覧");
    ASSERT_EQ(result.status, ExportStatus::Written);
    EXPECT_FALSE(result.message);
    EXPECT_EQ(result.path, path());
    // The export takes a const grid, and the cursor is still at column 3, row 2, where
    // FillSmallGrid left it.
    EXPECT_EQ(grid.CursorColumn(), 3);
    EXPECT_EQ(grid.CursorRow(), 2);

    const Workbook workbook = read();
    ASSERT_EQ(workbook.sheets().size(), 1u);
    const Worksheet& sheet = workbook.sheets()[0];
    EXPECT_EQ(sheet.name(), "レース一覧");
    // Sheet rows count from 1 and start with the header, so grid row r is sheet row r + 1. A
    // missing cell fails the test but yields a default one, which lets the remaining checks run.
    const auto cell = [&](int row, int column) {
        const WorkbookCell* found = sheet.findCell(row, column);
        EXPECT_TRUE(found) << row << "," << column;
        return found ? *found : WorkbookCell{};
    };
    // A cell holds only an index; the style itself is looked up in the workbook, which keeps the
    // styles for its sheets.
    const auto style = [&](int row, int column) { return workbook.style(cell(row, column).style); };

    // Header row: grey, text, the grid's font.
    EXPECT_EQ(cell(1, 1).value, "馬名");
    EXPECT_EQ(style(1, 1).fill, Rgb(192, 192, 192));
    EXPECT_EQ(style(1, 1).fontName, "ＭＳ Ｐゴシック");
    EXPECT_EQ(style(1, 1).fontSize, 9);
    EXPECT_EQ(style(1, 1).numberFormat, "@");

    const CellStyle name = style(2, 1);
    EXPECT_EQ(cell(2, 1).type, CellValueType::Text);
    EXPECT_EQ(cell(2, 1).value, "テスト馬");
    EXPECT_TRUE(name.bold);
    EXPECT_EQ(name.fontColour, kRed);
    EXPECT_EQ(name.fill, Rgb(255, 255, 192));
    EXPECT_EQ(name.fontSize, 12);
    EXPECT_EQ(name.horizontal, "");
    // The empty name in grid row 2 still gets a cell, without a value but with its style.
    EXPECT_EQ(cell(3, 1).type, CellValueType::Empty);
    EXPECT_EQ(style(3, 1).fill, kWhite);

    // A right-aligned text cell stays text ("01", not 1) and aligned right.
    EXPECT_EQ(cell(2, 2).type, CellValueType::Text);
    EXPECT_EQ(cell(2, 2).value, "01");
    EXPECT_EQ(style(2, 2).horizontal, "right");
    // Numbers as numbers, shown as the grid shows them.
    EXPECT_EQ(cell(2, 3).type, CellValueType::Number);
    // The sheet gets the stored digits, not the displayed text; currency sign and commas come from
    // the number format alone.
    EXPECT_EQ(cell(2, 3).value, "1234567");
    EXPECT_EQ(style(2, 3).numberFormat, "\"¥\"#,##0");
    EXPECT_EQ(style(2, 3).horizontal, "");   // only text cells take the grid's alignment
    // The grid shows no decimals in this column, yet the fraction is kept: rounding is left to the
    // display and must not change the value.
    EXPECT_EQ(cell(3, 3).value, "-50.4");
    // In an Integer column "03" becomes the number 3, whereas the same kind of text in the plain
    // column 2 keeps its leading zero.
    EXPECT_EQ(cell(2, 4).value, "3");
    EXPECT_EQ(style(2, 4).numberFormat, "0");
    // The hidden key column keeps its values.
    EXPECT_EQ(cell(3, 5).value, "20261220050102");

    // Widths: twips / 120 characters; width 0 and hidden grid columns give width 0.
    ASSERT_EQ(sheet.columns().size(), 5u);
    // The width is the number of whole characters plus 0.625: 1930 / 120 gives 16, hence 16.625,
    // while 360 gives 3.625 and 1200 gives 10.625.
    EXPECT_EQ(sheet.columns().at(1).width, 16.625);
    EXPECT_EQ(sheet.columns().at(2).width, 3.625);
    EXPECT_EQ(sheet.columns().at(3).width, 10.625);
    // Column 4 has width 0 and column 5 is flagged hidden in the grid; both must end up the same
    // in the sheet.
    for (int c : {4, 5}) {
        EXPECT_EQ(sheet.columns().at(c).width, 0) << c;
        EXPECT_TRUE(sheet.columns().at(c).hidden) << c;
    }

    // Thin lines round every cell, a medium line round the block A1:E3.
    EXPECT_EQ(style(2, 2).border, (CellBorders{"thin", "thin", "thin", "thin"}));
    EXPECT_EQ(style(1, 1).border, (CellBorders{"medium", "thin", "medium", "thin"}));
    EXPECT_EQ(style(3, 5).border, (CellBorders{"thin", "medium", "thin", "medium"}));
    EXPECT_EQ(style(2, 5).border, (CellBorders{"thin", "medium", "thin", "thin"}));
}

TEST_F(DayWorkbookExportTest, TheOuterLineEndsInTheGridsLastColumnAndRow)
{
    // The sizes cover the step from one letter to two (26 is Z, 27 is AA) and a grid with no data
    // rows. The letters only label a failure.
    const struct {
        int columns, rows;
        const char* lastColumn;
    } cases[] = {{30, 12, "AD"}, {26, 1, "Z"}, {27, 0, "AA"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastColumn);
        // Cells outside the new grid survive an export, so without this the 30 by 12 grid's cells
        // would still be there when the smaller grids check that nothing lies past their edge.
        std::filesystem::remove(path());
        ASSERT_EQ(exportGrid(Grid(c.columns, c.rows), "騎手").status, ExportStatus::Written);
        const Workbook workbook = read();
        const Worksheet& sheet = workbook.sheets()[0];
        const int lastRow = c.rows + 1;
        // With 0 data rows the header is both first and last row, so its top line is part of the
        // outer line as well.
        const std::string top = lastRow == 1 ? "medium" : "thin";
        EXPECT_EQ(workbook.style(sheet.findCell(lastRow, c.columns)->style).border, (CellBorders{"thin", "medium", top, "medium"}));
        EXPECT_EQ(workbook.style(sheet.findCell(1, c.columns)->style).border.right, "medium");
        EXPECT_EQ(sheet.findCell(lastRow, c.columns)->value, std::to_string(c.columns) + "-" + std::to_string(c.rows));
        EXPECT_FALSE(sheet.findCell(lastRow + 1, 1));
        EXPECT_FALSE(sheet.findCell(1, c.columns + 1));
        // The highest column entry is the grid's last column, so no width is written beyond it.
        EXPECT_EQ(sheet.columns().rbegin()->first, c.columns);
    }
}

TEST_F(DayWorkbookExportTest, TwoTabsGiveOneFileWithTwoSheetsAndAgainOverwritesOnlyTheGridsCells)
{
    ASSERT_EQ(exportGrid(Grid(3, 3), "レース一覧").status, ExportStatus::Written);
    ASSERT_EQ(exportGrid(Grid(2, 1), "騎手").status, ExportStatus::Written);
    {
        const Workbook workbook = read();
        ASSERT_EQ(workbook.sheets().size(), 2u);
        EXPECT_EQ(workbook.sheets()[0].name(), "レース一覧");
        EXPECT_EQ(workbook.sheets()[1].name(), "騎手");
        // Sheets are indexed from 0 here, and the sheet just exported becomes the active one.
        EXPECT_EQ(workbook.activeSheet(), 1);
    }

    // This grid covers only sheet rows 1 and 2 in columns 1 and 2, so column 3 and sheet rows 3
    // and 4 must keep what the 3 by 3 export put there.
    GridModel smaller = Grid(2, 1);
    smaller.WriteCell(1, 1, "新");
    ASSERT_EQ(exportGrid(smaller, "レース一覧").status, ExportStatus::Written);
    const Workbook workbook = read();
    ASSERT_EQ(workbook.sheets().size(), 2u);
    // Exporting the first tab again makes it active but leaves it in its place before the other
    // sheet.
    EXPECT_EQ(workbook.activeSheet(), 0);
    const Worksheet& sheet = workbook.sheets()[0];
    EXPECT_EQ(sheet.findCell(2, 1)->value, "新");
    EXPECT_EQ(sheet.findCell(2, 3)->value, "3-1");   // beyond the new grid's columns
    EXPECT_EQ(sheet.findCell(4, 1)->value, "1-3");   // beyond its rows
    EXPECT_EQ(sheet.findCell(4, 3)->value, "3-3");
    // The outer line follows the new grid's edge in column 2, although older cells go on in column
    // 3.
    EXPECT_EQ(workbook.style(sheet.findCell(2, 2)->style).border.right, "medium");
    // The other tab's sheet is untouched by the third export: column 2, grid row 1 still reads
    // "2-1".
    EXPECT_EQ(workbook.sheets()[1].findCell(2, 2)->value, "2-1");
}

// Exporting one tab leaves the texts of the day's other sheets exactly as they were, spaces and
// escape-like texts too.
TEST_F(DayWorkbookExportTest, ASecondExportLeavesTheOtherSheetsTextsAsTheyWere)
{
    // Workbook XML writes some characters as _xHHHH_, so a literal "_x0041_" that is not escaped
    // on saving would come back as "A". Texts made only of white space are here because XML
    // readers may drop it unless it is marked to be kept.
    const std::vector<std::string> texts = {" ", "   ", "\t", " \n ", "_x0041_", "_x0041\x01", "\x01_x0041_", "_x000D_\r", "末尾 "};
    GridModel grid;
    grid.ColumnCount(1);
    grid.RowCount(static_cast<int>(texts.size()));
    grid.WriteCell(1, 0, "見出し");
    for (std::size_t i = 0; i < texts.size(); ++i)
        grid.WriteCell(1, static_cast<int>(i) + 1, texts[i]);
    ASSERT_EQ(exportGrid(grid, "レース一覧").status, ExportStatus::Written);
    // The first of these exports adds the second sheet and the next overwrites it, so the texts
    // above have to survive two further rounds of loading and saving.
    ASSERT_EQ(exportGrid(Grid(2, 2), "騎手").status, ExportStatus::Written);
    ASSERT_EQ(exportGrid(Grid(2, 2), "騎手").status, ExportStatus::Written);

    const Workbook workbook = read();
    const Worksheet* sheet = workbook.findSheet("レース一覧");
    ASSERT_TRUE(sheet);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(::testing::PrintToString(texts[i]));
        // Text 0 went to grid row 1, which is sheet row 2, hence the offset of 2.
        const WorkbookCell* cell = sheet->findCell(static_cast<int>(i) + 2, 1);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->type, CellValueType::Text);
        EXPECT_EQ(cell->value, texts[i]);
    }
}

TEST_F(DayWorkbookExportTest, EmptyDefaultSheetsGoAndSheetsWithCellsStay)
{
    // A workbook the user already had, with one filled sheet among empty ones.
    Workbook existing;
    existing.addSheet("Sheet1");
    existing.addSheet("Sheet2").cell(1, 1) = {CellValueType::Text, "自分の表", 0};
    existing.addSheet("Sheet3");
    existing.addSheet("Sheet4");
    ErrorRecord error;
    ASSERT_TRUE(WriteWorkbook(existing, path(), error));

    ASSERT_EQ(exportGrid(Grid(1, 1), "BB").status, ExportStatus::Written);
    const Workbook workbook = read();
    std::vector<std::string> names;
    for (const Worksheet& sheet : workbook.sheets())
        names.push_back(sheet.name());
    // Sheet1 and Sheet3 are empty and go, and Sheet2 stays for its cell. Sheet4 stays although it
    // is empty, so being empty is not enough for a sheet to be removed.
    EXPECT_EQ(names, (std::vector<std::string>{"Sheet2", "Sheet4", "BB"}));
}

TEST_F(DayWorkbookExportTest, AWorkbookOpenInASpreadsheetProgramIsLeftAlone)
{
    // These are two forms of the lock file that spreadsheet programs put beside an open workbook.
    // The file is empty and no workbook exists, so its name alone must stop the export.
    for (const char* lockName : {".~lock.20261220.xlsx#", "~$20261220.xlsx"}) {
        SCOPED_TRACE(lockName);
        const std::string lock = dir.write(lockName, "");
        int begins = 0;
        callbacks.begin = [&] { ++begins; };
        const ExportResult result = exportGrid(Grid(2, 2), "レース一覧");
        EXPECT_EQ(result.status, ExportStatus::WorkbookInUse);
        ASSERT_TRUE(result.message);
        EXPECT_EQ(result.message->text, "現在EXCELが起動しています。EXCELを終了してから再度処理を行って下さい。");
        EXPECT_EQ(result.message->title, "起動確認");
        EXPECT_EQ(result.message->icon, MessageIcon::Exclamation);
        // The refusal has to come before the begin callback, since nothing has started that an end
        // callback would have to undo.
        EXPECT_EQ(begins, 0);
        EXPECT_FALSE(std::filesystem::exists(path()));
        // Each name must be recognised by itself, so the first lock is gone before the second is
        // tried.
        std::filesystem::remove(lock);
    }
    // A workbook in use is reported to the user but, unlike a failed export, not logged.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DayWorkbookExportTest, ProgressCountsEveryCellBetweenBeginAndEnd)
{
    std::vector<std::string> calls;
    int lastValue = 0;
    callbacks.begin = [&] { calls.push_back("begin"); };
    callbacks.end = [&] { calls.push_back("end"); };
    callbacks.progressStart = [&](int maximum) { calls.push_back("start " + std::to_string(maximum)); };
    // Only the latest value is kept; the hide entry below records it, which proves that the bar
    // had reached its maximum before it went away.
    callbacks.progressValue = [&](int value) { lastValue = value; };
    callbacks.progressHide = [&] { calls.push_back("hide " + std::to_string(lastValue)); };
    ASSERT_EQ(exportGrid(Grid(4, 2), "父").status, ExportStatus::Written);
    // 4 columns times 3 rows, the header included, makes 12 cells.
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "start 12", "hide 12", "end"}));
}

// One way for an export to fail. The defaults for tab and subfolder let a case state only the grid
// and what differs from an ordinary export.
struct FailureCase {
    const char* name;
    std::function<GridModel(const std::string& path)> prepare;   // what is on disk before, and the grid
    std::string tab = "レース一覧";
    std::string subfolder = {};   // under the test's folder, e.g. one that does not exist
};

class ExportFailureTest : public DayWorkbookExportTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ExportFailureTest, NothingIsWrittenTheLogHasItAndTheWindowIsRestored)
{
    // This has to run before the snapshot below, because it may create the file whose contents are
    // compared afterwards.
    GridModel grid = GetParam().prepare(path());
    const bool existed = std::filesystem::exists(path());
    const std::string before = existed ? test::readFile(path()) : std::string();
    std::vector<std::string> calls;
    callbacks.begin = [&] { calls.push_back("begin"); };
    callbacks.end = [&] { calls.push_back("end"); };
    callbacks.progressStart = [&](int) { calls.push_back("start"); };
    callbacks.progressHide = [&] { calls.push_back("hide"); };

    const ExportResult result = ExportGridToWorkbook(grid, GetParam().tab, Day::FromDigits("20261220"), folder() + GetParam().subfolder,
                                                     callbacks);
    EXPECT_EQ(result.status, ExportStatus::Failed);
    ASSERT_TRUE(result.message);
    EXPECT_EQ(result.message->text.rfind("NG !!! - MAKE\n", 0), 0u) << result.message->text;
    // Something must follow the fixed heading, so the user also learns the reason.
    EXPECT_GT(result.message->text.size(), std::string("NG !!! - MAKE\n").size());
    EXPECT_EQ(result.message->icon, MessageIcon::None);
    // Stops here if nothing was called, because front() and back() need at least one entry.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "begin");
    EXPECT_EQ(calls.back(), "end");
    // Some cases fail before the progress bar is started and others may fail later; equal counts
    // cover both, and mean that a bar once shown is hidden again.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "start"), std::count(calls.begin(), calls.end(), "hide"));
    EXPECT_EQ(std::filesystem::exists(path()), existed);
    if (existed) {
        EXPECT_EQ(test::readFile(path()), before);
    }
    const auto lines = log.lines();
    // Exactly one entry: a failure must not be logged again on its way out.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].procedure, "MakeExcelFile");
    EXPECT_EQ(lines[0].flag1, "0");
    EXPECT_EQ(lines[0].flag2, "0");
}

// 703 columns is one past ZZ (702), the last column that can be named, and a sheet name may not
// contain a slash. The last argument turns each case's name into the test's name, so the names
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportFailureTest,
    ::testing::Values(
        FailureCase{"GridWiderThanZZ", [](const std::string&) { return Grid(703, 1); }},
        FailureCase{"GridWiderThanZZKeepsTheEarlierFile",
                    [](const std::string& path) {
                        // The sheet has the same name as the tab being exported, so a partial
                        // write would show as a change in the file.
                        Workbook earlier;
                        earlier.addSheet("レース一覧").cell(1, 1) = {CellValueType::Text, "前回", 0};
                        ErrorRecord error;
                        WriteWorkbook(earlier, path, error);
                        return Grid(703, 0);
                    }},
        FailureCase{"ExistingFileIsNoWorkbook",
                    [](const std::string& path) {
                        // A workbook is a zip archive, which begins with "PK". This file passes a
                        // glance at its first bytes and only fails when it is really read.
                        std::FILE* file = std::fopen(path.c_str(), "wb");
                        std::fputs("PK but not really", file);
                        std::fclose(file);
                        return Grid(2, 2);
                    }},
        FailureCase{"ExistingFileIsReadOnly",
                    [](const std::string& path) {
                        Workbook earlier;
                        earlier.addSheet("レース一覧").cell(1, 1) = {CellValueType::Text, "前回", 0};
                        ErrorRecord error;
                        WriteWorkbook(earlier, path, error);
                        // Replacing a file by renaming needs write access to the folder, not to
                        // the file, so the file's own mode has to be respected for this case to
                        // fail.
                        std::filesystem::permissions(path, std::filesystem::perms(0444));
                        return Grid(2, 2);
                    }},
        FailureCase{"TabCaptionCannotNameASheet", [](const std::string&) { return Grid(2, 2); }, "a/b"},
        FailureCase{"PathIsAFolder",
                    [](const std::string& path) {
                        // The path exists but is no file, and the folder must still be there after
                        // the failure.
                        std::filesystem::create_directory(path);
                        return Grid(2, 2);
                    }},
        FailureCase{"FolderIsMissing", [](const std::string&) { return Grid(2, 2); }, "レース一覧", "missing/"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The day workbook keeps its permissions, a read-only one stays as it was, and a symbolic link
// stays a link with the file it leads to written.
TEST_F(DayWorkbookExportTest, TheFilesPermissionsAndLinkAreKept)
{
    namespace fs = std::filesystem;
    ASSERT_EQ(exportGrid(Grid(1, 1), "レース一覧").status, ExportStatus::Written);
    // A mode set by hand, so that a file merely created anew with default permissions would
    // probably not match it.
    fs::permissions(path(), fs::perms(0640));
    ASSERT_EQ(exportGrid(Grid(1, 1), "騎手").status, ExportStatus::Written);
    EXPECT_EQ(fs::status(path()).permissions(), fs::perms(0640));

    fs::permissions(path(), fs::perms(0444));
    const std::string before = test::readFile(path());
    const ExportResult refused = exportGrid(Grid(1, 1), "BB");
    EXPECT_EQ(refused.status, ExportStatus::Failed);
    ASSERT_TRUE(refused.message);
    // The message has to name the cause, since the user can remove it.
    EXPECT_NE(refused.message->text.find("read-only"), std::string::npos) << refused.message->text;
    EXPECT_EQ(test::readFile(path()), before);
    EXPECT_EQ(fs::status(path()).permissions(), fs::perms(0444));

    fs::create_directory(dir.path() / "real");
    const fs::path real = dir.path() / "real" / "day.xlsx";
    fs::rename(path(), real);
    // The moved file still has mode 0444, so it must be made writable before the next export; 0600
    // also differs from the earlier 0640.
    fs::permissions(real, fs::perms(0600));
    // A relative target is resolved from the link's own folder, so this leads to the file moved
    // above.
    fs::create_symlink("real/day.xlsx", path());
    ASSERT_EQ(exportGrid(Grid(1, 1), "BB").status, ExportStatus::Written);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path())));
    EXPECT_EQ(fs::status(real).permissions(), fs::perms(0600));
    // The third sheet is BB from this export; the refused attempt added none.
    EXPECT_EQ(read().sheets().size(), 3u);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path() / "real"))
        names.push_back(entry.path().filename().string());
    // A temporary file left beside the link's target would show up here.
    EXPECT_EQ(names, std::vector<std::string>{"day.xlsx"});
}

// An independent reader sees what the program wrote.
TEST_F(DayWorkbookExportTest, AnotherSpreadsheetReaderSeesSheetsValuesBoldColoursAndWidths)
{
    // The command fails when Python or the module is absent, and the test is then skipped rather
    // than failed.
    if (std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-openpyxl is not installed";
    GridModel grid;
    FillSmallGrid(grid);
    ASSERT_EQ(exportGrid(grid, "レース一覧").status, ExportStatus::Written);
    ASSERT_EQ(exportGrid(Grid(27, 1), "騎手").status, ExportStatus::Written);
    // The values are printed with %r, which puts quotes round text and none round numbers, so '01'
    // and 3 show which type was stored.
    const std::string script = dir.write("check.py", R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = [",".join(wb.sheetnames)]
ws = wb["レース一覧"]
for ref in ("A1", "A2", "B2", "C2", "D2", "E3"):
    c = ws[ref]
    out.append("%s=%r %s %s %s %s %s %s %s" % (ref, c.value, c.font.b, c.font.color.rgb if c.font.color else None,
               c.fill.fgColor.rgb, c.number_format, c.alignment.horizontal, c.border.left.style, c.border.top.style))
d = ws.column_dimensions["D"]  # D and E share one entry
out.append("widths %s %s %s %s" % (ws.column_dimensions["A"].width, d.width, d.hidden, d.max))
ws = wb["騎手"]
out.append("%s %s %s" % (ws.max_column, ws["AA2"].value, ws["AA2"].border.right.style))
print("\n".join(out))
)");
    const std::string output = dir.file("out.txt");
    // Error output goes to the same file, so a script that fails shows its traceback in the test's
    // message.
    ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " " + path() + " > " + output + " 2>&1").c_str()), 0) << test::readFile(output);
    // Colours read as alpha, red, green, blue: FFFFFFC0 is Rgb(255, 255, 192) and FFC0C0C0 the
    // grey of the header. In the last line AA2 is column 27, grid row 1.
    EXPECT_EQ(test::readFile(output),
              "レース一覧,騎手\n"
              "A1='馬名' False FF000000 FFC0C0C0 @ None medium medium\n"
              "A2='テスト馬' True FFFF0000 FFFFFFC0 @ None medium thin\n"
              "B2='01' False FF000000 FFFFFFFF @ right thin thin\n"
              "C2=1234567 False FF000000 FFFFFFFF \"¥\"#,##0 None thin thin\n"
              "D2=3 False FF000000 FFFFFFFF 0 None thin thin\n"
              "E3='20261220050102' False FF000000 FFFFFFFF @ None thin thin\n"
              "widths 16.625 0.0 True 5\n"
              "27 27-1 medium\n");
}

// A workbook another program wrote keeps its sheet when a tab is exported into it.
TEST_F(DayWorkbookExportTest, AWorkbookAnotherProgramWroteKeepsItsSheet)
{
    if (std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-openpyxl is not installed";
    // The cells are scattered and C2 has a fill but no value, so loading and saving must also
    // carry over a cell that consists of nothing but its style.
    const std::string write = dir.write("write.py", R"(
import sys, openpyxl
from openpyxl.styles import Font, PatternFill
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "メモ"
ws["A1"] = "自分のメモ"
ws["A1"].font = Font(bold=True, color="FF0000FF")
ws["B3"] = 12.5
ws["C2"].fill = PatternFill("solid", fgColor="FFFFFF00")
ws.column_dimensions["A"].width = 20
wb.save(sys.argv[1])
)");
    const std::string check = dir.write("check.py", R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb["メモ"]
print(",".join(wb.sheetnames), ws["A1"].value, ws["A1"].font.b, ws["A1"].font.color.rgb, ws["B3"].value,
      ws["C2"].fill.fgColor.rgb, ws.column_dimensions["A"].width, wb["騎手"]["A2"].value)
)");
    const std::string output = dir.file("out.txt");
    ASSERT_EQ(std::system(("/usr/bin/python3 " + write + " " + path() + " > " + output + " 2>&1").c_str()), 0) << test::readFile(output);
    // The export runs between the two scripts, so the second sees the foreign sheet only after
    // this program has loaded and saved it.
    ASSERT_EQ(exportGrid(Grid(2, 1), "騎手").status, ExportStatus::Written);
    ASSERT_EQ(std::system(("/usr/bin/python3 " + check + " " + path() + " > " + output + " 2>&1").c_str()), 0) << test::readFile(output);
    // The foreign sheet stays first with its value, font, fill and width, and "1-1" is grid row 1
    // in A2 of the new sheet.
    EXPECT_EQ(test::readFile(output), "メモ,騎手 自分のメモ True FF0000FF 12.5 FFFFFF00 20.0 1-1\n");
}

} // namespace
} // namespace hx
