// Times a view's build in the window against the same build headless, in one process:
// `window_build_timer FOLDER TAB YYYYMMDD RUNS` opens the main window on FOLDER/HX.mdb (offscreen
// works) on the tab and day, then prints "window MS" for RUNS rebuilds of the window's view and
// "headless MS" for RUNS builds of the same view without the window.
#include "app/program_state.h"
#include "app/view_context.h"
#include "platform/grid_model.h"
#include "platform/log_service.h"
#include "ui/main/frm_hx_today.h"
#include "views/view_builder.h"

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

template <typename Build>
double Milliseconds(Build build)
{
    const auto start = std::chrono::steady_clock::now();
    build();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: window_build_timer FOLDER TAB YYYYMMDD RUNS\n";
        return 2;
    }
    QApplication app(argc, argv);
    const std::string folder = std::string(argv[1]) + "/";
    const std::string tab = argv[2];
    const std::string date = argv[3];
    const int runs = std::atoi(argv[4]);
    hx::program().strAppPath = folder;
    hx::program().strMdbPath = folder + "HX.mdb";
    hx::logService().ProgramFolder(folder);

    hx::FrmHXToday window;
    if (!window.setStartTab(tab)) {
        std::cerr << "unknown tab " << tab << '\n';
        return 2;
    }
    window.setStartDate(date);
    window.setKeepRecordedDay(true);
    window.Load();
    window.show();
    hx::program().flgNoRebuild = false;
    app.processEvents();
    for (int run = 0; run < runs; ++run)
        std::cout << "window " << Milliseconds([&] { window.ViewData(); }) << '\n';
    for (int run = 0; run < runs; ++run) {
        hx::GridModel grid;
        std::cout << "headless "
                  << Milliseconds([&] { hx::BuildView(date, tab, {}, grid, hx::ProgramViewContext()); }) << '\n';
    }
    return 0;
}
