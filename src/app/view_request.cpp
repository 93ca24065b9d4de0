/*
 * Turns command-line arguments into a view request and builds the view of one tab from it.
 * ParseViewRequest takes the tab first, collects the rest as pairs of option and value, and only
 * then checks the values in a fixed order, stopping at the first wrong one with a message on err.
 * BuildRequestedView handles one tab a call, so a request for all tabs needs a call for each. It
 * builds a second time when the first build fails with an error that calls for a repair and the
 * repair succeeds.
 */
#include "app/view_request.h"

#include "app/database_repair.h"
#include "app/program_state.h"
#include "app/view_context.h"
#include "db/error_mapping.h"
#include "platform/ascii_text.h"
#include "platform/log_service.h"

#include <initializer_list>
#include <map>

namespace hx {

namespace {

constexpr int kLastRace = 12;
constexpr const char* kAllTabs = "all";

// A tab named by its caption or by its number in the tab strip.
std::optional<std::string> TabCaption(const std::string& text)
{
    const auto& captions = TabCaptions();
    // Numbers start at 1 and the vector at 0, so "1" gives captions[0]. A number outside the
    // strip, such as "0", falls through and is compared with the captions like other text.
    if (auto number = ReadDigits(text, 2); number && *number >= 1 && *number <= static_cast<int>(captions.size()))
        return captions[*number - 1];
    for (const auto& caption : captions) {
        if (caption == text)
            return caption;
    }
    return std::nullopt;
}

// The format and page options count as known only where the form takes them, so that elsewhere
// they are refused instead of silently ignored.
bool IsKnownOption(const std::string& option, const ViewRequestForm& form)
{
    static const char* const kOptions[] = {"--date", "--course", "--race", "--group", "--name"};
    if (form.acceptsFormat && option == "--format")
        return true;
    if (form.writesPages && (option == "--out" || option == "--fit"))
        return true;
    for (const char* name : kOptions) {
        if (option == name)
            return true;
    }
    return false;
}

// The value of an option that names one of a few choices; nothing for any other text.
template <typename T>
std::optional<T> ReadChoice(const std::string& text, std::initializer_list<std::pair<const char*, T>> choices)
{
    // The comparison is exact, so "JSON" does not match "json".
    for (const auto& [name, value] : choices) {
        if (text == name)
            return value;
    }
    return std::nullopt;
}

void WriteTabNeeded(const ViewRequestForm& form, std::ostream& err)
{
    // The upper number comes from the caption list, so the message follows the tab strip when tabs
    // are added.
    err << form.mode << " にはタブ（タブ名" << (form.acceptsAll ? "、" : "か ") << "1〜" << TabCaptions().size()
        << " の番号" << (form.acceptsAll ? "か all" : "") << "）を指定してください\n";
}

} // namespace

std::optional<ViewRequest> ParseViewRequest(const std::vector<std::string>& args, const ViewRequestForm& form,
                                            std::ostream& err)
{
    std::size_t i = 0;
    // The mode's option is skipped when present but not required; either way i now stands at the
    // tab.
    if (i < args.size() && args[i] == form.mode)
        ++i;
    // A text that starts with two dashes is taken as an option, which means the tab was left out.
    if (i >= args.size() || args[i].rfind("--", 0) == 0) {
        WriteTabNeeded(form, err);
        return std::nullopt;
    }
    const std::string tabText = args[i++];

    std::map<std::string, std::string> options;
    // Each round takes a name and the text after it, whatever that is: in "--course --race 3" the
    // course becomes "--race", and "3" is then refused as an unknown option.
    for (; i < args.size(); i += 2) {
        const std::string& option = args[i];
        if (!IsKnownOption(option, form)) {
            err << "引数が正しくありません: " << option << '\n';
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            err << option << " の値を指定してください\n";
            return std::nullopt;
        }
        // An option given twice keeps its last value.
        options[option] = args[i + 1];
    }

    std::vector<std::string> tabs;
    // Where the form does not accept all, the word is looked up as a caption like other text.
    if (form.acceptsAll && tabText == kAllTabs) {
        tabs = TabCaptions();
    } else if (auto caption = TabCaption(tabText)) {
        tabs = {*caption};
    } else {
        err << "タブ（" << tabText << "）がありません\n";
        return std::nullopt;
    }

    auto date = options.find("--date");
    if (date == options.end()) {
        err << "日付を --date YYYYMMDD で指定してください\n";
        return std::nullopt;
    }
    const auto day = Day::FromDigits(date->second);
    if (!day) {
        err << "日付（" << date->second << "）が正しくありません（YYYYMMDD の8桁の日付）\n";
        return std::nullopt;
    }
    ViewRequest request{.tabs = std::move(tabs), .date = *day};

    if (auto format = options.find("--format"); format != options.end()) {
        const auto chosen =
            ReadChoice<PrintFormat>(format->second, {{"json", PrintFormat::Json}, {"tsv", PrintFormat::Tsv}});
        if (!chosen) {
            err << "出力形式（" << format->second << "）が正しくありません（json か tsv）\n";
            return std::nullopt;
        }
        request.format = *chosen;
    }
    if (form.writesPages) {
        auto out = options.find("--out");
        // An empty file name counts as a missing one.
        if (out == options.end() || out->second.empty()) {
            err << "書き出すファイルを --out FILE.pdf で指定してください\n";
            return std::nullopt;
        }
        request.out = out->second;
        if (auto fit = options.find("--fit"); fit != options.end()) {
            const auto chosen =
                ReadChoice<PrintFit>(fit->second, {{"width", PrintFit::PageWidth}, {"columns", PrintFit::SplitColumns}});
            if (!chosen) {
                err << "印刷の形（" << fit->second << "）が正しくありません（width か columns）\n";
                return std::nullopt;
            }
            request.fit = *chosen;
        }
    }
    if (auto race = options.find("--race"); race != options.end()) {
        auto number = ReadDigits(race->second, 2);
        // 12 passes and 13 is refused; 0 passes too and is stored as the filter for all races.
        if (!number || *number > kLastRace) {
            err << "レース番号（" << race->second << "）が正しくありません（0〜" << kLastRace
                << "、0 はすべてのレース）\n";
            return std::nullopt;
        }
        request.filters.race = *number;
    }
    // The course, group and name go into the filters as typed, without a look at the database. An
    // option left out keeps the filter's default.
    if (auto course = options.find("--course"); course != options.end())
        request.filters.course = course->second;
    if (auto group = options.find("--group"); group != options.end())
        request.filters.group = group->second;
    if (auto name = options.find("--name"); name != options.end())
        request.filters.name = name->second;
    return request;
}

std::optional<ViewBuildResult> BuildRequestedView(const ViewRequest& request, const std::string& tab, GridModel& grid,
                                                  std::ostream& err)
{
    ViewBuildResult built = BuildView(request.date, tab, request.filters, grid, ProgramViewContext());
    // A damaged database is repaired as the window repairs it, its messages on err, and the view
    // built again; once, so that a file the repair could not mend is not repaired over and over.
    if (!built.ok && db::NeedsRepair(built.error)) {
        // err is captured by reference, which holds because the lambda is used only during the
        // repair call below.
        const auto tell = [&err](const Notice& notice) { err << notice.title << ": " << notice.text << '\n'; };
        if (!RunDatabaseRepair(program().strMdbPath, built.error, tell))
            return std::nullopt;   // the program ends: its last message said so
        // The context is made anew, and the result replaces the first one, so the checks below
        // judge the second build.
        built = BuildView(request.date, tab, request.filters, grid, ProgramViewContext());
    }
    if (!built.ok) {
        err << "表示を作成できませんでした: " << built.error.description << "（" << built.error.number << "）\n";
        return std::nullopt;
    }
    // The pass shows the grid at its end; rows left hidden mean it stopped on a failure it logged.
    if (grid.RowCount() > 0 && !grid.Visible()) {
        err << "表示を作成できませんでした: 描画に失敗しました（理由はログ " << logService().resolvedPath()
            << " にあります）\n";
        return std::nullopt;
    }
    // A view without rows also arrives here as a success, since a row count of zero skips the
    // visibility test.
    return built;
}

} // namespace hx
