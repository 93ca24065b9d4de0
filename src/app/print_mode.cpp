/*
 * Builds one tab's view into a grid and writes it as clipboard text or JSON. Both formats return
 * kExitOk for an empty view, but the text form then prints nothing.
 */
#include "app/print_mode.h"

#include "app/view_request.h"
#include "output/clipboard_text.h"
#include "output/grid_json.h"
#include "grid/grid_model.h"
#include "views/day_caption.h"

namespace hx {

int RunPrintMode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const auto request = ParseViewRequest(args, {"--print", false, true}, err);
    if (!request)
        return kExitUsage;

    const std::string& tab = request->tabs.front();
    GridModel grid;
    // Besides filling grid, the build returns the details that the JSON header needs.
    const auto built = BuildRequestedView(*request, tab, grid, err);
    if (!built)
        return kExitBuildFailed;

    if (request->format == PrintFormat::Tsv) {
        // An empty view shows no grid, and the window copies nothing from it.
        if (grid.RowCount() > 0)
            out << ClipboardText(grid);
        return kExitOk;
    }
    GridJsonHeader header;
    header.date = request->date.digits();
    header.tab = tab;
    header.td = built->strTD;
    header.caption = DayCaption(request->date);
    // Set only for an empty grid, so the JSON tells why there are no rows.
    if (grid.RowCount() == 0)
        header.nodata = built->nothingText;
    WriteGridJson(out, grid, header);
    return kExitOk;
}

} // namespace hx
