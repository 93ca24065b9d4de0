// The window program's entry: the command-line modes (the same as hxtoday's, and the PDF pages,
// which need Qt), or the start-up sequence of the desktop window.
#include "app/command_line.h"
#include "db/access.h"
#include "main/startup.h"
#include "platform/user_settings.h"
#include "ui/pdf_mode.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    hx::db::ConfigureEngine();
    // Before any mode reads the placement or the column widths: an earlier version's second file
    // joins the program's one. Should it fail, the old file stays for the next start.
    hx::CarryOverTitleSettingsFile();
    if (!args.empty() && args.front() == "--pdf")
        return hx::RunPdfMode(argc, argv);
    if (hx::IsCommandLineMode(args))
        return hx::RunCommandLine(argv[0], args, std::cout, std::cerr);
    return hx::Main(argc, argv);
}
