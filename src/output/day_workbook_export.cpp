/*
 * Puts a grid into one worksheet of a workbook file by loading the whole workbook into memory,
 * changing the sheet there and writing the file back in one step. MakeExcelFile drives the work:
 * it looks for a lock file, loads or creates the workbook, picks the sheet, fills it cell by cell,
 * draws the outer line and saves. Trouble on the way is thrown as a Failure and becomes a logged
 * result in MakeExcelFile, so the progress bar and the window are restored after a failure too.
 * ExportGridToWorkbook chooses the file from the day.
 */
#include "output/day_workbook_export.h"

#include "output/column_letters.h"
#include "output/workbook.h"
#include "output/workbook_reader.h"
#include "output/workbook_writer.h"
#include "platform/log_service.h"

#include <cerrno>
#include <filesystem>

namespace hx {

namespace {

namespace fs = std::filesystem;

// A new workbook of a spreadsheet program comes with this many empty sheets "Sheet1", "Sheet2", ...
constexpr int kDefaultSheetCount = 3;
// Used in an integer division that drops the remainder: 1200 twips give 10 characters, 1000 give
// 8.
constexpr int kTwipsPerCharacter = 120;

// Carries an error record from the nested helpers up to MakeExcelFile. It does not derive from
// std::exception, so it needs its own catch clause there.
struct Failure {
    ErrorRecord error;
};

// The number format that shows a numeric cell's number as the grid shows it.
std::string NumberFormatOf(const GridCell& cell)
{
    // An integer cell ignores the decimals, grouping and currency settings.
    if (cell.kind == CellKind::Integer)
        return "0";
    std::string format = cell.showThousands ? "#,##0" : "0";
    // Grouping with two decimals gives "#,##0.00". With zero decimals no point is added, and the
    // test also keeps a negative count out of the cast.
    if (cell.decimals > 0)
        format += "." + std::string(static_cast<std::size_t>(cell.decimals), '0');
    // The yen sign stands in quotes inside the format, so a spreadsheet program shows it as
    // literal text.
    return cell.showCurrency ? "\"\u00A5\"" + format : format;
}

// Writes single cells of the grid into the sheet. A cell refers to a style kept by the workbook,
// so each change takes a copy of that style, edits it and stores the result of internStyle back in
// the cell. It holds references, so workbook, sheet and grid must outlive it.
class SheetFiller {
public:
    SheetFiller(Workbook& workbook, Worksheet& sheet, const GridModel& grid) : m_workbook(workbook), m_sheet(sheet), m_grid(grid) {}

    void column(int c)
    {
        // ColumnLetters answers with an empty name from column 703 on, which ends the export while
        // the changes are still in memory only.
        if (ColumnLetters(c).empty())
            throw Failure{{EINVAL, "column " + std::to_string(c) + " lies beyond column " + ColumnLetters(kLastLetteredColumn)}};
        // A hidden column gets width 0, but its cells are still filled, so showing it in the
        // spreadsheet reveals the data.
        const int twips = m_grid.IsColumnHidden(c) ? 0 : m_grid.WidthOfColumn(c);
        m_sheet.setColumn(c, ColumnOfCharacters(twips / kTwipsPerCharacter));
    }

    void cell(int r, int c)
    {
        // The grid is addressed as (column, row), the sheet as (row, column). The sheet counts
        // rows from 1, so header row 0 lands in sheet row 1.
        const GridCell& source = m_grid.Cell(c, r);
        WorkbookCell& target = m_sheet.cell(r + 1, c);
        // Starting from the style the cell already has keeps the attributes that are not set
        // below.
        CellStyle style = m_workbook.style(target.style);
        style.fontName = m_grid.CellFontName();
        // A cell without a font size of its own takes the grid's.
        style.fontSize = source.fontSize > 0 ? source.fontSize : m_grid.FontSize();
        style.fontColour = source.fore;
        style.bold = source.bold;
        style.fill = r == 0 ? kExportHeaderBack : source.back;
        style.border = {"thin", "thin", "thin", "thin"};
        const auto number = m_grid.NumericValue(c, r);
        if (source.kind == CellKind::Text) {
            // "@" is the spreadsheet format for text, so digits in such a cell are not
            // reinterpreted as a number.
            style.numberFormat = "@";
            if (source.align == CellAlign::Right)
                style.horizontal = "right";
        } else if (number) {
            style.numberFormat = NumberFormatOf(source);
        }
        target.style = m_workbook.internStyle(style);
        if (number) {
            target.type = CellValueType::Number;
            target.value = *number;
        } else {
            target.value = m_grid.DisplayText(c, r);
            // Depends on the value assigned just above. A cell without text becomes Empty but
            // keeps its style, so fill and border still appear.
            target.type = target.value.empty() ? CellValueType::Empty : CellValueType::Text;
        }
    }

    // A medium line around rows 1..lastRow, columns 1..lastColumn of the sheet.
    void outline(int lastRow, int lastColumn)
    {
        for (int row = 1; row <= lastRow; ++row) {
            for (int column = 1; column <= lastColumn; ++column) {
                // Skips the inner cells. In a block of 3 by 3 that is just (2,2); a corner such as
                // (1,1) gets two medium sides, and in a block one column wide each cell gets both
                // left and right.
                if (row != 1 && row != lastRow && column != 1 && column != lastColumn)
                    continue;
                WorkbookCell& target = m_sheet.cell(row, column);
                CellStyle style = m_workbook.style(target.style);
                if (row == 1)
                    style.border.top = "medium";
                if (row == lastRow)
                    style.border.bottom = "medium";
                if (column == 1)
                    style.border.left = "medium";
                if (column == lastColumn)
                    style.border.right = "medium";
                target.style = m_workbook.internStyle(style);
            }
        }
    }

private:
    Workbook& m_workbook;
    Worksheet& m_sheet;
    const GridModel& m_grid;
};

// The workbook as it is on disk, or a new one.
Workbook OpenWorkbook(const std::string& path)
{
    std::error_code error;
    if (!fs::exists(path, error))
        return Workbook{};
    ErrorRecord record;
    auto workbook = ReadWorkbook(path, record);
    // A file that exists but cannot be read ends the export with the reader's error instead of
    // being replaced by a new workbook.
    if (!workbook)
        throw Failure{record};
    return std::move(*workbook);
}

// The tab's sheet, added after the last one when the workbook has none of that name.
Worksheet& TabSheet(Workbook& workbook, const std::string& sheetName)
{
    if (!workbook.findSheet(sheetName)) {
        // The name is checked only when a sheet has to be added; an existing sheet is used as it
        // is.
        if (!IsValidSheetName(sheetName))
            throw Failure{{EINVAL, "\"" + sheetName + "\" cannot name a worksheet"}};
        workbook.addSheet(sheetName);
    }
    // The empty default sheets of a new workbook go; a sheet of such a name that holds cells is kept.
    for (int i = 1; i <= kDefaultSheetCount; ++i) {
        const std::string name = "Sheet" + std::to_string(i);
        const Worksheet* sheet = workbook.findSheet(name);
        // The last test protects the tab's own sheet, which may itself be called "Sheet1" and is
        // still empty when it has just been added.
        if (sheet && sheet->empty() && sheet != workbook.findSheet(sheetName))
            workbook.removeSheet(name);
    }
    workbook.activateSheet(sheetName);
    // Looked up after the removals, so the reference does not rest on where the sheets lay before
    // them.
    return *workbook.findSheet(sheetName);
}

// progressShown belongs to the caller: when a cell throws, it stays true and tells MakeExcelFile
// that the bar still has to be hidden.
void Fill(Workbook& workbook, Worksheet& sheet, const GridModel& grid, const ExportCallbacks& callbacks, bool& progressShown)
{
    const int rows = grid.RowCount();
    const int columns = grid.ColumnCount();
    // A grid without rows is accepted and gives a sheet with just the header.
    if (columns < 1)
        throw Failure{{EINVAL, "the grid has no columns"}};
    // One step per cell, header included: 10 rows of 5 columns make 55.
    if (callbacks.progressStart)
        callbacks.progressStart((rows + 1) * columns);
    progressShown = true;
    SheetFiller filler(workbook, sheet, grid);
    int done = 0;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            // Column widths are set once, during the pass over the header row.
            if (r == 0)
                filler.column(c);
            filler.cell(r, c);
            if (callbacks.progressValue)
                callbacks.progressValue(++done);
        }
    }
    if (callbacks.progressHide)
        callbacks.progressHide();
    progressShown = false;
    // Must follow the cells, because cell() sets all four borders to thin and would wipe out the
    // medium ones.
    filler.outline(rows + 1, columns);
}

void Fail(ExportResult& result, const ErrorRecord& error)
{
    logService().WriteLog(error, kExportProcedure, false, false);
    result.status = ExportStatus::Failed;
    result.message = ExportMessage{std::string(kExportFailurePrefix) + "\n" + error.description, kApplicationTitle, MessageIcon::None};
}

} // namespace

std::string DayWorkbookPath(const std::string& folder, const Day& day)
{
    return folder + day.digits() + ".xlsx";
}

// Only the presence of a lock file counts, so one left behind by a crashed program also blocks the
// export. For "a.xlsx" the names are ".~lock.a.xlsx#" and "~$a.xlsx".
bool WorkbookOpenElsewhere(const std::string& path)
{
    const fs::path file(path);
    const std::string name = file.filename().string();
    std::error_code error;
    return fs::exists(file.parent_path() / (".~lock." + name + "#"), error) || fs::exists(file.parent_path() / ("~$" + name), error);
}

ExportResult MakeExcelFile(const std::string& path, const std::string& sheetName, const GridModel& grid, const ExportCallbacks& callbacks)
{
    ExportResult result;
    result.path = path;
    // Returns before begin is called, so end is not called either.
    if (WorkbookOpenElsewhere(path)) {
        result.status = ExportStatus::WorkbookInUse;
        result.message = ExportMessage{kWorkbookInUseText, kWorkbookInUseTitle, MessageIcon::Exclamation};
        return result;
    }
    if (callbacks.begin)
        callbacks.begin();
    bool progressShown = false;
    try {
        Workbook workbook = OpenWorkbook(path);
        Fill(workbook, TabSheet(workbook, sheetName), grid, callbacks, progressShown);
        ErrorRecord error;
        // The file is first written here; a failure while reading or filling leaves it as it was.
        if (!WriteWorkbook(workbook, path, error))
            throw Failure{error};
        result.status = ExportStatus::Written;
    } catch (const Failure& failure) {
        Fail(result, failure.error);
    } catch (const std::exception& failure) {
        // Exceptions of the library carry no error number, so 0 is logged with their text.
        Fail(result, {0, failure.what()});
    }
    // True here only when Fill was interrupted between showing and hiding the bar.
    if (progressShown && callbacks.progressHide)
        callbacks.progressHide();
    if (callbacks.end)
        callbacks.end();
    return result;
}

ExportResult ExportGridToWorkbook(const GridModel& grid, const std::string& tabCaption, const std::optional<Day>& day,
                                  const std::string& folder, const ExportCallbacks& callbacks)
{
    // Without a day there is no file name; the result has no message and no callback runs.
    if (!day) {
        ExportResult result;
        result.status = ExportStatus::NoDay;
        return result;
    }
    return MakeExcelFile(DayWorkbookPath(folder, *day), tabCaption, grid, callbacks);
}

} // namespace hx
