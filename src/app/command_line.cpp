#include "app/command_line.h"

#include "app/headless_start.h"
#include "app/print_mode.h"

namespace hx {

bool IsCommandLineMode(const std::vector<std::string>& args)
{
    return !args.empty() && args.front() == "--print";
}

int RunCommandLine(const char* argv0, const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    PrepareHeadless(argv0);
    return RunPrintMode(args, out, err);
}

} // namespace hx
