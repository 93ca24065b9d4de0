/*
 * Builds each requested tab's view in turn and hands its grid to the workbook export under the
 * program folder, so program().strAppPath must be set first. The run stops at the first failed
 * build or write, and later tabs are then not tried.
 */
#include "app/export_mode.h"

#include "app/print_mode.h"
#include "app/program_state.h"
#include "app/view_request.h"
#include "output/day_workbook_export.h"

namespace hx {

int RunExportMode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const auto request = ParseViewRequest(args, {"--export", true, false}, err);
    if (!request)
        return kExitUsage;

    for (const std::string& tab : request->tabs) {
        GridModel grid;
        if (!BuildRequestedView(*request, tab, grid, err))
            return kExitBuildFailed;
        // An empty view is not a failure: the loop goes on, and a run of only empty tabs still
        // returns kExitOk.
        if (grid.RowCount() == 0) {
            out << tab << ": 表示するデータがないため、シートは書き出しませんでした\n";
            continue;
        }
        const ExportResult result = ExportGridToWorkbook(grid, tab, request->date, program().strAppPath);
        if (result.status != ExportStatus::Written) {
            err << tab << ": " << (result.message ? result.message->text : "ブックに書き出せませんでした")
                << '\n';
            return kExitBuildFailed;
        }
        out << tab << ": " << result.path << '\n';
    }
    return kExitOk;
}

} // namespace hx
