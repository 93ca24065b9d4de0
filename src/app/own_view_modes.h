#pragma once
// `--race KEY [--format json|tsv]` and `--history KEY VALUE [--name NAME] [--date YYYYMMDD]
// [--format json|tsv]`: the program's own race and history views, built as the window builds them
// and written to out as `--print` writes a tab (JSON by default, or the tables' clipboard text). KEY
// of --history is a field the history hand-off names (血統登録番号, 騎手コード, 調教師コード, 父馬名,
// 母馬名, 母父馬名, 馬主名, 生産者名); --date is the day whose runs a person's view lists (the recorded
// day when not given). args start with the mode's option. Returns kExitOk (also when the database
// holds no such race or subject), kExitUsage for unusable arguments, kExitBuildFailed when the
// database could not be read (the reason on err and in the log).
#include <ostream>
#include <string>
#include <vector>

namespace hx {

int RunRaceMode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunHistoryMode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The day recorded for the sibling programs (per-user store HXToday/Today/Date) as yyyymmdd, or ""
// when none is recorded or it is not a date.
std::string RecordedDayDigits();

} // namespace hx
