#pragma once
// The day workbook: the grid as shown copied into one worksheet of the meeting day's workbook file,
// one worksheet per tab.
#include "platform/application.h"
#include "platform/day.h"
#include "grid/grid_model.h"

#include <functional>
#include <optional>
#include <string>

namespace hx {

inline constexpr const char* kWorkbookInUseText = "現在EXCELが起動しています。EXCELを終了してから再度処理を行って下さい。";
inline constexpr const char* kWorkbookInUseTitle = "起動確認";
inline constexpr const char* kExportStatusText = "EXCEL出力中です。しばらくお待ちください";
inline constexpr const char* kExportFailurePrefix = "NG !!! - MAKE";
inline constexpr const char* kExportProcedure = "MakeExcelFile";
// Background of the header row: RGB(192,192,192).
inline constexpr Colour kExportHeaderBack = Rgb(192, 192, 192);

// What the window does around the export. Every member may be empty.
struct ExportCallbacks {
    // Before the work: the status text kExportStatusText in panel 1, the hourglass, a yield, the
    // main window disabled.
    std::function<void()> begin;
    // After it, also after a failure: the main window enabled, the status text emptied, the normal
    // pointer, a yield.
    std::function<void()> end;
    // The progress bar: shown with value 0 and this maximum, then one step per cell, then hidden.
    std::function<void(int maximum)> progressStart;
    std::function<void(int value)> progressValue;
    std::function<void()> progressHide;
};

enum class ExportStatus {
    Written,         // the workbook holds the grid
    NoDay,           // the date box holds no day: nothing was done
    WorkbookInUse,   // the workbook is open in a spreadsheet program: nothing was written
    Failed,          // nothing was written; the failure is in the log
};

struct ExportMessage {
    std::string text;
    std::string title;
    MessageIcon icon = MessageIcon::None;
};

struct ExportResult {
    ExportStatus status = ExportStatus::Failed;
    std::string path;                        // the workbook's file
    std::optional<ExportMessage> message;    // for the window to show after the export
};

// The day workbook of a day: folder (ending in "/") + yyyymmdd + ".xlsx".
std::string DayWorkbookPath(const std::string& folder, const Day& day);

// Whether a spreadsheet program has the workbook open: its lock file lies beside it (".~lock." +
// name + "#" of one program, "~$" + name of another).
bool WorkbookOpenElsewhere(const std::string& path);

// Copies the grid (header row 0 to RowCount, columns 1 to ColumnCount) into the worksheet named
// sheetName of the workbook at path, keeping the workbook's other sheets and the sheet's cells
// outside the grid; a new file when there is none. Grid row r, column c goes to sheet row r + 1,
// column c with the cell's text (a decimal or integer cell holding a number as that number, in the
// cell's decimals, currency mark and thousands grouping), font name and size, bold, text colour and
// background colour (the header row grey); text cells are formatted as text and, when right-aligned,
// aligned right; every cell has a thin border, the whole block a medium one; column c is as wide as
// the grid column (twips / 120 characters; a hidden grid column gives width 0). The grid cursor is
// not moved. The file is written whole at the end or not at all. A failure is logged under
// "MakeExcelFile" and answered with the message kExportFailurePrefix + line feed + the reason.
ExportResult MakeExcelFile(const std::string& path, const std::string& sheetName, const GridModel& grid,
                           const ExportCallbacks& callbacks = {});

// The menu command: the day workbook of the day of the date box (none when the box holds no day) in
// folder (strAppPath) gets the grid in the worksheet named after the tab. Shows nothing itself: the
// window shows result.message.
ExportResult ExportGridToWorkbook(const GridModel& grid, const std::string& tabCaption, const std::optional<Day>& day,
                                  const std::string& folder, const ExportCallbacks& callbacks = {});

} // namespace hx
