#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace hx {

// Exit statuses of the command-line modes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBuildFailed = 1;
inline constexpr int kExitUsage = 2;

// `--print TAB --date YYYYMMDD [--format json|tsv] [--course NAME] [--race N] [--group NAME]
// [--name NAME]`: builds the view of TAB (a caption such as レース一覧, or its number 1-15) for the
// day with the window's view builder and rendering pass, and writes the rendered grid to out as JSON
// (the default) or as the clipboard text. args are the command-line arguments after the program
// name, "--print" first. The caller has read the settings (strMdbPath). Returns kExitOk (also for
// an empty view), kExitUsage for unusable arguments (explained on err), kExitBuildFailed when the
// build failed (the reason on err and in the log).
int RunPrintMode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace hx
