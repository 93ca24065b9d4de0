#pragma once
// What the command-line modes that work on views share: the tab, the day and the filters read from
// the arguments, and the build of one tab's view with the window's view builder and rendering pass.
#include "grid/grid_model.h"
#include "output/print_layout.h"
#include "platform/day.h"
#include "views/view_builder.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hx {

enum class PrintFormat { Json, Tsv };

// Every member but the day has its default, so that the parser names what it has read.
struct ViewRequest {
    std::vector<std::string> tabs{};   // captions, in the order of the tab strip
    Day date;
    PrintFormat format = PrintFormat::Json;
    FavouriteFilters filters{};
    std::string out{};                 // the file a PDF is written to
    PrintFit fit = PrintFit::PageWidth;
};

// How a mode reads its arguments: MODE TAB --date YYYYMMDD [--course NAME] [--race N] [--group NAME]
// [--name NAME], with --format json|tsv where the mode takes it, TAB "all" (every tab) where the
// mode takes that, and --out FILE (required) with --fit width|columns where the mode writes pages.
struct ViewRequestForm {
    const char* mode;           // "--print"
    bool acceptsAll = false;
    bool acceptsFormat = false;
    bool writesPages = false;
};

// Reads the arguments (after the program name, the mode's option first); nothing after writing the
// reason to err.
std::optional<ViewRequest> ParseViewRequest(const std::vector<std::string>& args, const ViewRequestForm& form,
                                            std::ostream& err);

// Builds the view of tab for the request's day and filters into grid. Nothing after writing the
// reason to err (the build has logged it).
std::optional<ViewBuildResult> BuildRequestedView(const ViewRequest& request, const std::string& tab, GridModel& grid,
                                                  std::ostream& err);

} // namespace hx
