#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace hx {

// `--export TAB|all --date YYYYMMDD [--course NAME] [--race N] [--group NAME] [--name NAME]`: builds
// the view of TAB (or of every tab in turn) as --print does and writes it into the day workbook in
// the program folder with the window's export (ファイル → Excelへ出力): one sheet per tab, the
// workbook's other sheets kept. A tab whose view is empty gets no sheet. Each written sheet is named
// on out. Returns kExitOk, kExitUsage for unusable arguments, kExitBuildFailed when a build or the
// write failed (the reason on err; the sheets written before stay written).
int RunExportMode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace hx
