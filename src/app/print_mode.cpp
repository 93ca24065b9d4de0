#include "app/print_mode.h"

#include "app/day_forms.h"
#include "app/view_context.h"
#include "output/clipboard_text.h"
#include "output/grid_json.h"
#include "platform/grid_model.h"
#include "platform/log_service.h"
#include "views/view_builder.h"

#include <map>
#include <optional>

namespace hx {

namespace {

constexpr const char* kCaptionPrefix = "今日の分析 - ";
constexpr int kLastRace = 12;

enum class Format { Json, Tsv };

struct PrintRequest {
    std::string tab;
    std::string date;
    Format format = Format::Json;
    FavouriteFilters filters;
};

// A number made of digits only, within [low, high].
std::optional<int> SmallNumber(const std::string& text, int low, int high)
{
    if (text.empty() || text.size() > 2)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<std::string> TabCaption(const std::string& text)
{
    const auto& captions = TabCaptions();
    if (auto number = SmallNumber(text, 1, static_cast<int>(captions.size())))
        return captions[*number - 1];
    for (const auto& caption : captions) {
        if (caption == text)
            return caption;
    }
    return std::nullopt;
}

bool IsKnownOption(const std::string& option)
{
    static const char* const kOptions[] = {"--date", "--format", "--course", "--race", "--group", "--name"};
    for (const char* name : kOptions) {
        if (option == name)
            return true;
    }
    return false;
}

// Reads the arguments; nothing after writing the reason to err.
std::optional<PrintRequest> ParseArguments(const std::vector<std::string>& args, std::ostream& err)
{
    std::size_t i = 0;
    if (i < args.size() && args[i] == "--print")
        ++i;
    if (i >= args.size() || args[i].rfind("--", 0) == 0) {
        err << "--print needs a tab (a caption or its number 1-" << TabCaptions().size() << ")\n";
        return std::nullopt;
    }
    PrintRequest request;
    const std::string tabText = args[i++];

    std::map<std::string, std::string> options;
    for (; i < args.size(); i += 2) {
        const std::string& option = args[i];
        if (!IsKnownOption(option)) {
            err << "unknown argument: " << option << '\n';
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            err << option << " needs a value\n";
            return std::nullopt;
        }
        options[option] = args[i + 1];
    }

    auto caption = TabCaption(tabText);
    if (!caption) {
        err << "unknown tab: " << tabText << '\n';
        return std::nullopt;
    }
    request.tab = *caption;

    auto date = options.find("--date");
    if (date == options.end()) {
        err << "--date YYYYMMDD is required\n";
        return std::nullopt;
    }
    if (!IsDayDigits(date->second)) {
        err << "not a day in the form YYYYMMDD: " << date->second << '\n';
        return std::nullopt;
    }
    request.date = date->second;

    if (auto format = options.find("--format"); format != options.end()) {
        if (format->second == "json")
            request.format = Format::Json;
        else if (format->second == "tsv")
            request.format = Format::Tsv;
        else {
            err << "unknown format: " << format->second << " (json or tsv)\n";
            return std::nullopt;
        }
    }
    if (auto race = options.find("--race"); race != options.end()) {
        auto number = SmallNumber(race->second, 0, kLastRace);
        if (!number) {
            err << "--race takes a race number 0-" << kLastRace << " (0: all races): " << race->second << '\n';
            return std::nullopt;
        }
        request.filters.race = *number;
    }
    if (auto course = options.find("--course"); course != options.end())
        request.filters.course = course->second;
    if (auto group = options.find("--group"); group != options.end())
        request.filters.group = group->second;
    if (auto name = options.find("--name"); name != options.end())
        request.filters.name = name->second;
    return request;
}

} // namespace

int RunPrintMode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    auto request = ParseArguments(args, err);
    if (!request)
        return kExitUsage;

    GridModel grid;
    const ViewBuildResult built = BuildView(request->date, request->tab, request->filters, grid, ProgramViewContext());
    if (!built.ok) {
        err << "the view could not be built: " << built.error.description << " (" << built.error.number << ")\n";
        return kExitBuildFailed;
    }

    // The pass shows the grid at its end; rows left hidden mean it stopped on a failure it logged.
    if (grid.RowCount() > 0 && !grid.Visible()) {
        err << "the view could not be built: the rendering pass failed (its reason is in "
            << logService().resolvedPath() << ")\n";
        return kExitBuildFailed;
    }

    if (request->format == Format::Tsv) {
        // An empty view shows no grid, and the window copies nothing from it.
        if (grid.RowCount() > 0)
            out << ClipboardText(grid);
        return kExitOk;
    }
    GridJsonHeader header;
    header.date = request->date;
    header.tab = request->tab;
    header.td = built.strTD;
    header.caption = kCaptionPrefix + ToSlashed(request->date);
    if (grid.RowCount() == 0)
        header.nodata = built.nothingText;
    WriteGridJson(out, grid, header);
    return kExitOk;
}

} // namespace hx
