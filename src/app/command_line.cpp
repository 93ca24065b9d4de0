#include "app/command_line.h"

#include "app/export_mode.h"
#include "app/headless_start.h"
#include "app/import_mode.h"
#include "app/print_mode.h"
#include "app/version.h"

namespace hx {

namespace {

using ModeRun = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

struct CommandLineMode {
    const char* option;
    const char* arguments;     // after the option, as --help shows them
    const char* summary;
    bool readsSettings;        // runs after the headless start (settings, program folder, log)
    ModeRun run;               // none: a mode of the window program HXToday
};

int RunHelp(const std::vector<std::string>&, std::ostream& out, std::ostream&)
{
    WriteUsage(out);
    return kExitOk;
}

int RunVersion(const std::vector<std::string>&, std::ostream& out, std::ostream&)
{
    out << "HXToday " << kVersionMajor << '.' << kVersionMinor << '.' << kVersionRevision << '\n';
    return kExitOk;
}

#define HX_VIEW_FILTERS "[--course NAME] [--race N] [--group NAME] [--name NAME]"

// One entry a mode; the usage text is made from this table only.
constexpr CommandLineMode kModes[] = {
    {"--print", "TAB --date YYYYMMDD [--format json|tsv] " HX_VIEW_FILTERS,
     "write the rendered grid of tab TAB (a caption or 1-15) for the day to standard output", true, RunPrintMode},
    {"--export", "TAB|all --date YYYYMMDD " HX_VIEW_FILTERS,
     "write the tab's sheet (or every tab's) into the day workbook in the program folder", true, RunExportMode},
    {"--import", "SOURCE.mdb [--to HX.mdb]",
     "import an Access-format or SQLite source by the program's schema, keeping the notes", true, RunImportMode},
    {"--screenshot", "FILE.png [--tab TAB] [--date YYYYMMDD]",
     "open the window, wait for the view and save a picture of it (HXToday only)", true, nullptr},
    {"--folder", "DIR [--screenshot ...]",
     "take DIR as the program folder of the window and remember it (HXToday only)", false, nullptr},
    {"--help", "", "show this text", false, RunHelp},
    {"--version", "", "show the program's version", false, RunVersion},
};

#undef HX_VIEW_FILTERS

const CommandLineMode* FindMode(const std::string& option)
{
    for (const auto& mode : kModes) {
        if (option == mode.option)
            return &mode;
    }
    return nullptr;
}

} // namespace

bool IsCommandLineMode(const std::vector<std::string>& args)
{
    if (args.empty())
        return false;
    const CommandLineMode* mode = FindMode(args.front());
    return !mode || mode->run;
}

int RunCommandLine(const char* argv0, const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const CommandLineMode* mode = args.empty() ? nullptr : FindMode(args.front());
    if (!mode) {
        if (!args.empty())
            err << "unknown argument: " << args.front() << '\n';
        WriteUsage(err);
        return kExitUsage;
    }
    if (!mode->run) {
        err << mode->option << " is a mode of the window program HXToday\n";
        return kExitUsage;
    }
    if (mode->readsSettings)
        PrepareHeadless(argv0);
    return mode->run(args, out, err);
}

void WriteUsage(std::ostream& out)
{
    out << "usage: HXToday [MODE]   the window program; without a mode it opens the window\n"
           "       hxtoday MODE     the command-line tool (every mode but --screenshot)\n"
           "modes:\n";
    for (const auto& mode : kModes) {
        out << "  " << mode.option;
        if (*mode.arguments)
            out << ' ' << mode.arguments;
        out << "\n      " << mode.summary << '\n';
    }
}

} // namespace hx
