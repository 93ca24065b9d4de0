#include "app/command_line.h"

#include "app/headless_start.h"
#include "app/import_mode.h"
#include "app/print_mode.h"

namespace hx {

bool IsCommandLineMode(const std::vector<std::string>& args)
{
    return !args.empty() && (args.front() == "--print" || args.front() == "--import");
}

int RunCommandLine(const char* argv0, const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    PrepareHeadless(argv0);
    if (args.front() == "--import")
        return RunImportMode(args, out, err);
    return RunPrintMode(args, out, err);
}

} // namespace hx
