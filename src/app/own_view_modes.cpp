/*
 * Runs the race and history views from the command line. Both modes go the same way:
 * ParseArguments splits the arguments, the mode builds its view from the program's context, and
 * Write turns the view into JSON, tables or an error with the exit status. Argument errors end the
 * run before a view is built.
 */
#include "app/own_view_modes.h"

#include "app/command_line.h"
#include "app/print_mode.h"
#include "app/view_context.h"
#include "output/own_view_output.h"
#include "platform/day.h"
#include "platform/user_settings.h"
#include "views/history_view.h"
#include "views/race_view.h"

#include <algorithm>
#include <map>
#include <optional>

namespace hx {

namespace {

enum class Format { Json, Tsv };

// The mode's positional arguments and its options, each option once with a value.
struct ModeArguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    Format format = Format::Json;
};

// Takes exactly the given number of positionals, then name and value pairs. "--format" is accepted
// for every mode, and known adds the mode's own options. Nothing is returned once the reason or
// the usage is on err.
std::optional<ModeArguments> ParseArguments(const std::vector<std::string>& args, std::size_t positionals,
                                            const std::vector<std::string>& known, std::ostream& err)
{
    ModeArguments parsed;
    std::size_t i = 1;
    // An argument starting with "--" ends the positionals, so "--history KEY --date D" is one
    // short and gets the usage.
    for (; i < args.size() && parsed.positional.size() < positionals && args[i].rfind("--", 0) != 0; ++i)
        parsed.positional.push_back(args[i]);
    if (parsed.positional.size() < positionals) {
        WriteModeUsage(err, args.front());
        return std::nullopt;
    }
    // Steps over name and value together. For "--history KEY VALUE --date D" it starts at index 3,
    // and a surplus positional there is refused as an unknown option.
    for (; i < args.size(); i += 2) {
        const std::string& option = args[i];
        if (option != "--format" && std::find(known.begin(), known.end(), option) == known.end()) {
            err << "引数が正しくありません: " << option << '\n';
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            err << option << " の値を指定してください\n";
            return std::nullopt;
        }
        parsed.options[option] = args[i + 1];
    }
    if (auto format = parsed.options.find("--format"); format != parsed.options.end()) {
        if (format->second == "tsv")
            parsed.format = Format::Tsv;
        else if (format->second != "json") {
            err << "出力形式（" << format->second << "）が正しくありません（json か tsv）\n";
            return std::nullopt;
        }
    }
    return parsed;
}

int Write(const OwnView& view, Format format, const std::vector<std::pair<std::string, std::string>>& members,
          std::ostream& out, std::ostream& err)
{
    // Only Failed is an error. Any other status, such as a subject that was not found, is written
    // out and returns kExitOk.
    if (view.status == OwnViewStatus::Failed) {
        err << "表示を作成できませんでした: " << view.error.description << "（" << view.error.number << "）\n";
        return kExitBuildFailed;
    }
    // The members are extra header fields for JSON and are not passed to the table text.
    if (format == Format::Tsv)
        WriteOwnViewTsv(out, view);
    else
        WriteOwnViewJson(out, view, members);
    return kExitOk;
}

} // namespace

// Parses the stored text and formats it again, so callers get either digits of a real day or an
// empty string.
std::string RecordedDayDigits()
{
    const auto day = Day::Parse(ReadSetting(setting::kChosenDay));
    return day ? day->digits() : std::string();
}

int RunRaceMode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const auto parsed = ParseArguments(args, 1, {}, err);
    if (!parsed)
        return kExitUsage;
    const std::string& key = parsed->positional[0];
    const OwnView view = BuildRaceView(key, ProgramViewContext());
    return Write(view, parsed->format, {{"view", "race"}, {"race", key}}, out, err);
}

int RunHistoryMode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const auto parsed = ParseArguments(args, 2, {"--name", "--date"}, err);
    if (!parsed)
        return kExitUsage;
    HistorySubject subject{parsed->positional[0], parsed->positional[1], {}};
    // Checked before the view is built, so a mistyped KEY ends as a usage error and not as an
    // empty result.
    if (!SubjectKindOf(subject.key)) {
        err << "KEY（" << subject.key
            << "）が正しくありません（血統登録番号、騎手コード、調教師コード、父馬名、母馬名、母父馬名、馬主名、生産者名）\n";
        return kExitUsage;
    }
    if (auto name = parsed->options.find("--name"); name != parsed->options.end())
        subject.name = name->second;
    // The recorded day is only the default. A "--date" value replaces it, and an invalid one is
    // refused without falling back to the recorded day.
    std::optional<Day> day = Day::FromDigits(RecordedDayDigits());
    if (auto date = parsed->options.find("--date"); date != parsed->options.end()) {
        day = Day::FromDigits(date->second);
        if (!day) {
            err << "日付（" << date->second << "）が正しくありません（YYYYMMDD の8桁の日付）\n";
            return kExitUsage;
        }
    }
    const OwnView view = BuildHistoryView(subject, day, ProgramViewContext());
    // The date actually used is reported, so the reader can see which recorded day applied; it is
    // empty when there was none.
    return Write(view, parsed->format,
                 {{"view", "history"}, {"key", subject.key}, {"value", subject.value},
                  {"date", day ? day->digits() : std::string()}},
                 out, err);
}

} // namespace hx
