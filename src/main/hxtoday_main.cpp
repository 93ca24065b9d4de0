// The command-line tool's entry. It is built from the core only, so it loads no Qt library.
#include "app/command_line.h"
#include "db/access.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    hx::db::ConfigureEngine();
    return hx::RunCommandLine(argv[0], args, std::cout, std::cerr);
}
