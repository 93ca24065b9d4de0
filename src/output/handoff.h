#pragma once
// The double click on a race or a name in the grid: the key goes to the sibling viewer's hand-off
// store (the race viewer's profile file, the history viewer's settings), then the viewer is started
// unless it runs. A running viewer picks the new value up itself; it is neither signalled nor
// brought to the front.
#include "platform/error_record.h"
#include "grid/grid_highlighter.h"
#include "grid/grid_model.h"
#include "views/history_query.h"

#include <string>

namespace hx {

// The procedure name under which the double-click handling reports its failures.
inline constexpr const char* kHandoffProcedure = "sprData_DblClick";

// Race viewer: profile file in the current directory (the program folder), section, key, program.
inline constexpr const char* kRaceViewerIni = "./HXView.ini";
inline constexpr const char* kRaceViewerSection = "HXView";
inline constexpr const char* kRaceViewerKey = "RACE_KEY";
inline constexpr const char* kRaceViewerProgram = "HXView.exe";
// History viewer: the program (its values in the per-user store are setting::kHistoryKey, ...).
inline constexpr const char* kHistoryViewerProgram = "HXHistory.exe";

enum class HandoffViewer { None, Race, History };

// Where a double click goes (HX.INI, section "HXToday", key "Viewer"): the family's viewer when it
// is there (beside this program, on PATH, or running) and else the program's own view; always the
// family's (a viewer that is not there is a failure); always the program's own. The hand-off's
// values are written in every case, so that a viewer started later finds them.
enum class ViewerSetting { Auto, Family, Internal };

// The setting of the HX.INI in programFolder: "auto" (also when missing or unknown), "family",
// "internal", in any case of letters.
ViewerSetting ReadViewerSetting(const std::string& programFolder);

enum class HandoffOutcome {
    Ignored,          // header row, or a column that hands nothing over
    NoRaceKey,        // "レース名" of a row without a race key: nothing written, nothing started
    Started,          // values written, viewer started (taskId)
    AlreadyRunning,   // values written, the viewer runs already and was not started again
    Internal,         // values written, no viewer started: the program's own view is to open
    Failed,           // reported to the log under kHandoffProcedure; values written before stay
};

struct HandoffResult {
    HandoffViewer viewer = HandoffViewer::None;
    HandoffOutcome outcome = HandoffOutcome::Ignored;
    long taskId = 0;      // the started viewer's process id when outcome is Started
    ErrorRecord error;    // what was logged when outcome is Failed (or, with Internal, why the
                          // family's viewer found under Auto did not start)
    std::string raceKey;      // the race handed over (viewer Race)
    HistorySubject subject;   // the subject handed over (viewer History)
};

// The grid's double click at (column, row), rows and columns counted as the grid counts them (row 0
// the header row). highlighter is the one attached to grid; it reads the row, hidden key columns
// included. By the column's header:
//   "レース名"  race key (row's "レースキー", skipped when blank) as RACE_KEY in ./HXView.ini
//               section HXView, then HXView.exe;
//   "馬名", "騎手名", "調教師名"  settings HXHistory/History: Key = "血統登録番号" / "騎手コード" /
//               "調教師コード", Value = the row's code, Name = the cell, then HXHistory.exe;
//   "馬主名", "生産者名", "父馬名", "母馬名", "母父馬名"  Key = the header, Value = Name = the cell,
//               then HXHistory.exe;
//   any other column: nothing.
// Written in the order Key, Value, Name, then the viewer is started as setting says (Internal: the
// caller opens the program's own view of result.raceKey or result.subject). Never throws; a failure
// is logged and ends the handling.
HandoffResult HandOffToViewer(const GridModel& grid, const GridHighlighter& highlighter, int column, int row,
                              ViewerSetting setting);

// The viewer's name as the family gives the program, without the ".exe" of its command.
std::string HandoffViewerName(HandoffViewer viewer);
// What the user is told of a failed hand-off: the viewer by its name and the reason in words, e.g.
// 「HXHistory を起動できませんでした（プログラムが見つかりません）」.
std::string HandoffFailureText(const HandoffResult& result);

} // namespace hx
