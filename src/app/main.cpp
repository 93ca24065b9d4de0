// The program's entry: the command-line modes, or the start-up sequence of the desktop window.
#include "app/print_mode.h"
#include "app/startup.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args.front() == "--print") {
        hx::PrepareHeadless(argv[0]);
        return hx::RunPrintMode(args, std::cout, std::cerr);
    }
    return hx::Main(argc, argv);
}
