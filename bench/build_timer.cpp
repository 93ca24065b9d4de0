// Times whole view builds in one process: `build_timer FOLDER TAB YYYYMMDD RUNS` builds the tab's
// view of the day from FOLDER/HX.mdb RUNS times (after one warm-up build) and prints each build's
// milliseconds, one a line. bench/run_bench.py compares the same build on two databases.
#include "app/program_state.h"
#include "app/view_context.h"
#include "platform/grid_model.h"
#include "platform/log_service.h"
#include "views/view_builder.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: build_timer FOLDER TAB YYYYMMDD RUNS\n";
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    hx::program().strAppPath = folder;
    hx::program().strMdbPath = folder + "HX.mdb";
    hx::logService().ProgramFolder(folder);
    const int runs = std::atoi(argv[4]);
    for (int run = -1; run < runs; ++run) {
        hx::GridModel grid;
        const auto start = std::chrono::steady_clock::now();
        const hx::ViewBuildResult result = hx::BuildView(argv[3], argv[2], {}, grid, hx::ProgramViewContext());
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (!result.ok) {
            std::cerr << "the build failed: " << result.error.description << '\n';
            return 1;
        }
        if (run >= 0)
            std::cout << took.count() << '\n';
    }
    return 0;
}
