/*
 * Turns the arguments into an ImportRequest, runs the import and prints its report. Progress goes
 * to err, which leaves out with the report lines and the closing reason.
 */
#include "app/import_mode.h"

#include "app/command_line.h"
#include "app/database_import.h"
#include "app/print_mode.h"
#include "app/progress_printer.h"

namespace hx {

int RunImportMode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    ImportRequest request;
    request.target = "./HX.mdb";
    for (std::size_t i = 1; i < args.size(); ++i) {
        // An empty next argument counts as no value, so "--to" without a usable path falls through
        // to the usage error.
        const bool hasValue = i + 1 < args.size() && !args[i + 1].empty();
        if (args[i] == "--to" && hasValue && request.target == "./HX.mdb") {
            request.target = args[++i];
        } else if (args[i] == "--salvage" && !request.salvage) {
            // A repeated "--salvage", a second source and an unknown option match no branch and
            // are refused before the import touches the target.
            request.salvage = true;
        } else if (request.source.empty() && !args[i].empty() && args[i].rfind("--", 0) != 0) {
            request.source = args[i];
        } else {
            err << "引数が正しくありません: " << args[i] << "\n";
            WriteModeUsage(err, "--import");
            return kExitUsage;
        }
    }
    if (request.source.empty()) {
        err << "取り込み元を指定してください\n";
        WriteModeUsage(err, "--import");
        return kExitUsage;
    }
    request.progress = PrintedProgress(err);
    const ImportOutcome outcome = ImportDatabase(request);
    for (const std::string& line : outcome.lines)
        out << line << "\n";
    out << outcome.reason << "\n";
    return outcome.ok() ? kExitOk : kExitBuildFailed;
}

} // namespace hx
