// Times whole view builds in one process: `build_timer TAB YYYYMMDD RUNS FOLDER...` builds the
// tab's view of the day from each FOLDER/HX.mdb in turn, RUNS rounds (after one warm-up round), and
// prints each round's milliseconds, one line a round, one figure a folder. The builds of the
// folders alternate, so that each database's figures see the same load of the machine.
// bench/run_bench.py compares the same build on two databases.
#include "app/program_state.h"
#include "app/view_context.h"
#include "grid/grid_model.h"
#include "platform/log_service.h"
#include "views/view_builder.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// One build's milliseconds; none when the build fails.
std::optional<double> TimedBuild(const std::string& folder, const char* tab, const char* date)
{
    hx::program().strAppPath = folder;
    hx::program().strMdbPath = folder + "HX.mdb";
    hx::logService().ProgramFolder(folder);
    hx::GridModel grid;
    const auto day = hx::Day::FromDigits(date);
    if (!day) {
        std::cerr << date << ": not a day\n";
        return std::nullopt;
    }
    const auto start = std::chrono::steady_clock::now();
    const hx::ViewBuildResult result = hx::BuildView(*day, tab, {}, grid, hx::ProgramViewContext());
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (!result.ok) {
        std::cerr << folder << ": the build failed: " << result.error.description << '\n';
        return std::nullopt;
    }
    return took.count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::cerr << "usage: build_timer TAB YYYYMMDD RUNS FOLDER...\n";
        return 2;
    }
    std::vector<std::string> folders;
    for (int i = 4; i < argc; ++i)
        folders.push_back(std::string(argv[i]) + "/");
    const int runs = std::atoi(argv[3]);
    for (int run = -1; run < runs; ++run) {
        std::string line;
        for (const std::string& folder : folders) {
            const auto took = TimedBuild(folder, argv[1], argv[2]);
            if (!took)
                return 1;
            line += (line.empty() ? "" : " ") + std::to_string(*took);
        }
        if (run >= 0)
            std::cout << line << '\n';
    }
    return 0;
}
