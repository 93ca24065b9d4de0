/*
 * Turns a double click in the grid into values for a sibling viewer and then, depending on the
 * setting, starts that viewer. HandOffToViewer chooses by the column's header between the race
 * path, which writes one profile key, and the history path, which writes three settings. Both
 * store their values before they call startViewer, so a viewer that starts finds them in place.
 * Results are built by outcome() and failed(), the latter also logging the error.
 */
#include "output/handoff.h"

#include "grid/row_record.h"
#include "platform/ascii_text.h"
#include "platform/log_service.h"
#include "platform/process_utils.h"
#include "platform/profile_file.h"
#include "platform/user_settings.h"

#include <array>
#include <optional>
#include <string_view>

namespace hx {

namespace {

// The write calls are used here as plain success tests, so the error number for a failed write is
// supplied from this constant.
constexpr long kErrPathFileAccess = 75;
constexpr const char* kHxIni = "HX.INI";
constexpr const char* kViewerSection = "HXToday";
constexpr const char* kViewerKey = "Viewer";

// A history subject: the column's header, the field named as "Key" and the row's field whose text
// is the "Value". An empty field means the subject has no code: the cell itself is the value.
struct HistoryRule {
    std::string_view header;
    std::string_view keyName;
    std::string_view valueField;
};

// Headers must match the grid's text exactly. The size is spelled out, so a new row also needs a
// larger number.
constexpr std::array<HistoryRule, 8> kHistoryRules{{
    {"馬名", "血統登録番号", "血統登録番号"},
    {"騎手名", "騎手コード", "騎手コード"},
    {"調教師名", "調教師コード", "調教師コード"},
    {"馬主名", "馬主名", ""},
    {"生産者名", "生産者名", ""},
    {"父馬名", "父馬名", ""},
    {"母馬名", "母馬名", ""},
    {"母父馬名", "母父馬名", ""},
}};

constexpr std::string_view kRaceNameHeader = "レース名";
constexpr std::string_view kRaceKeyField = "レースキー";

std::optional<HistoryRule> historyRuleFor(const std::string& header)
{
    for (const auto& rule : kHistoryRules)
        if (rule.header == header)
            return rule;
    return std::nullopt;
}

// Only the ordinary space counts as blank; a text of tabs or full-width spaces does not. An empty
// text is blank.
bool isBlank(const std::string& text)
{
    return text.find_first_not_of(' ') == std::string::npos;
}

HandoffResult outcome(HandoffViewer viewer, HandoffOutcome what, long taskId = 0, ErrorRecord error = {})
{
    HandoffResult result;
    result.viewer = viewer;
    result.outcome = what;
    result.taskId = taskId;
    result.error = std::move(error);
    return result;
}

HandoffResult failed(HandoffViewer viewer, ErrorRecord error)
{
    // Logged before the record is moved into the result, as the move may leave it empty.
    logService().WriteLog(error, kHandoffProcedure, false, false);
    return outcome(viewer, HandoffOutcome::Failed, 0, std::move(error));
}

// Internal returns before any program is looked for. Family skips the search as well, so a missing
// viewer surfaces as a failure of the start instead of a quiet fallback to the program's own view.
HandoffResult startViewer(HandoffViewer viewer, const char* program, ViewerSetting setting)
{
    if (setting == ViewerSetting::Internal)
        return outcome(viewer, HandoffOutcome::Internal);
    // Auto goes to the family's viewer only when there is one to start or one that runs.
    if (setting == ViewerSetting::Auto && !FindProgram(program) && !IsProgramRunning(program))
        return outcome(viewer, HandoffOutcome::Internal);
    ExecResult exec = ExecIfNotRunning(program, kNormalFocusWindow);
    if (!exec.ok) {
        // Under Auto a viewer that is there but does not start leaves the user the program's own view.
        HandoffResult result = failed(viewer, std::move(exec.error));
        // Only the outcome changes; the logged error stays in the result, so the caller can still
        // tell why the viewer did not start.
        if (setting == ViewerSetting::Auto)
            result.outcome = HandoffOutcome::Internal;
        return result;
    }
    // A successful call without a process id means that the viewer was running already.
    if (exec.taskId == 0)
        return outcome(viewer, HandoffOutcome::AlreadyRunning);
    return outcome(viewer, HandoffOutcome::Started, exec.taskId);
}

HandoffResult handOffRace(const GridHighlighter& highlighter, int row, ViewerSetting setting)
{
    RowRecord record;
    highlighter.ReadRow(row, record);
    const std::string key = record.Get(std::string(kRaceKeyField));
    // Leaves before the write, so the key of an earlier race stays in the profile file.
    if (isBlank(key))
        return outcome(HandoffViewer::Race, HandoffOutcome::NoRaceKey);
    if (!writeProfileText(kRaceViewerIni, kRaceViewerSection, kRaceViewerKey, key))
        return failed(HandoffViewer::Race,
                      {kErrPathFileAccess, std::string("Path/File access error: ") + kRaceViewerIni});
    HandoffResult result = startViewer(HandoffViewer::Race, kRaceViewerProgram, setting);
    // Set even when the viewer failed to start, so the caller knows which race was meant; a failed
    // write returns earlier without it.
    result.raceKey = key;
    return result;
}

HandoffResult handOffHistory(const GridHighlighter& highlighter, const HistoryRule& rule, int row,
                             const std::string& cell, ViewerSetting setting)
{
    std::string value = cell;
    // For "騎手名" the value is the row's "騎手コード" and the cell supplies just the name. For "馬主名" the
    // field is empty, so value and name are both the cell's text.
    if (!rule.valueField.empty()) {
        RowRecord record;
        highlighter.ReadRow(row, record);
        value = record.Get(std::string(rule.valueField));
    }
    const std::pair<const SettingKey&, std::string> writes[] = {
        {setting::kHistoryKey, std::string(rule.keyName)},
        {setting::kHistoryValue, value},
        {setting::kHistoryName, cell},
    };
    // Stops at the first value that cannot be written; those written before it stay.
    for (const auto& [key, text] : writes) {
        if (!WriteSetting(key, text))
            return failed(HandoffViewer::History,
                          {kErrPathFileAccess, "Path/File access error: " + SettingFilePath(key)});
    }
    HandoffResult result = startViewer(HandoffViewer::History, kHistoryViewerProgram, setting);
    // Filled in afterwards because startViewer returns a fresh result that knows nothing of the
    // subject.
    result.subject = {std::string(rule.keyName), value, cell};
    return result;
}

} // namespace

ViewerSetting ReadViewerSetting(const std::string& programFolder)
{
    // Spaces and letter case are dropped before comparing, so " Family " counts as "family". The
    // empty default matches neither word and ends as Auto.
    const std::string value =
        AsciiLower(TrimSpaces(readProfileText(programFolder + kHxIni, kViewerSection, kViewerKey, "")));
    if (value == "family")
        return ViewerSetting::Family;
    if (value == "internal")
        return ViewerSetting::Internal;
    return ViewerSetting::Auto;
}

HandoffResult HandOffToViewer(const GridModel& grid, const GridHighlighter& highlighter, int column, int row,
                              ViewerSetting setting)
{
    // The default result means viewer None and outcome Ignored.
    if (row < 1)   // the header row (the grid has no rows above it)
        return {};
    const std::string header = grid.ReadCell(column, 0);
    if (header == kRaceNameHeader)
        return handOffRace(highlighter, row, setting);
    if (const auto rule = historyRuleFor(header))
        return handOffHistory(highlighter, *rule, row, grid.ReadCell(column, row), setting);
    return {};
}

std::string HandoffViewerName(HandoffViewer viewer)
{
    // Any viewer other than Race gets the history program's name, None included.
    std::string name = viewer == HandoffViewer::Race ? kRaceViewerProgram : kHistoryViewerProgram;
    constexpr std::string_view kEnding = ".exe";
    // The size test comes first so that the subtraction cannot wrap around. "HXView.exe" has 10
    // characters and is cut to the first 6.
    if (name.size() > kEnding.size() && name.compare(name.size() - kEnding.size(), kEnding.size(), kEnding) == 0)
        name.resize(name.size() - kEnding.size());
    return name;
}

std::string HandoffFailureText(const HandoffResult& result)
{
    struct Reason {
        long number;
        const char* text;
    };
    static constexpr Reason kReasons[] = {
        {kErrFileNotFound, "プログラムが見つかりません"},
        {kErrPermissionDenied, "プログラムを実行する権限がありません"},
        {kErrPathFileAccess, "受け渡しのファイルに書き込めません"},
        {kErrOutOfMemory, "メモリが足りません"},
    };
    // Fallback for numbers missing from the table, such as "エラー 5"; a known number replaces it
    // with words.
    std::string reason = "エラー " + std::to_string(result.error.number);
    for (const Reason& known : kReasons)
        if (known.number == result.error.number)
            reason = known.text;
    return HandoffViewerName(result.viewer) + " を起動できませんでした（" + reason + "）";
}

} // namespace hx
