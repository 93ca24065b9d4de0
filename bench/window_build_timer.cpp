// Times a view's build in the window against the same build headless.
//   window_build_timer FOLDER TAB YYYYMMDD RUNS
//     opens the main window on FOLDER/HX.mdb (offscreen works) on the tab and day, then runs RUNS
//     rounds, each a rebuild of the window's view and the same build without the window, and
//     prints "WINDOW_MS HEADLESS_MS" a round: the two alternate, so a load that moves between
//     rounds reaches both.
//   window_build_timer --first window|headless FOLDER TAB YYYYMMDD
//     the first view of a fresh process, as the picture mode (--screenshot) makes it: "window"
//     times the window's Load (its day lists and the first build, before the window shows, on
//     the event loop at most once every few milliseconds as in that mode), "headless" the same
//     first build without a window. Prints the milliseconds.
#include "app/program_state.h"
#include "app/view_context.h"
#include "platform/grid_model.h"
#include "platform/log_service.h"
#include "ui/main/frm_hx_today.h"
#include "views/view_builder.h"

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <cstring>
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

void UseFolder(const std::string& folder)
{
    hx::program().strAppPath = folder;
    hx::program().strMdbPath = folder + "HX.mdb";
    hx::logService().ProgramFolder(folder);
}

double HeadlessBuild(const std::string& tab, const std::string& date)
{
    hx::GridModel grid;
    return Milliseconds([&] { hx::BuildView(date, tab, {}, grid, hx::ProgramViewContext()); });
}

// The window on the tab and day, not yet loaded; false when the tab is unknown.
bool Prepare(hx::FrmHXToday& window, const std::string& tab, const std::string& date)
{
    if (!window.setStartTab(tab)) {
        std::cerr << "unknown tab " << tab << '\n';
        return false;
    }
    window.setStartDate(date);
    window.setKeepRecordedDay(true);
    return true;
}

int FirstView(const std::string& mode, const std::string& tab, const std::string& date)
{
    if (mode == "headless") {
        std::cout << HeadlessBuild(tab, date) << '\n';
        return 0;
    }
    hx::FrmHXToday window;
    if (!Prepare(window, tab, date))
        return 2;
    std::cout << Milliseconds([&] { window.Load(); }) << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool first = argc == 6 && std::strcmp(argv[1], "--first") == 0;
    if (argc != 5 && !first) {
        std::cerr << "usage: window_build_timer FOLDER TAB YYYYMMDD RUNS\n"
                     "       window_build_timer --first window|headless FOLDER TAB YYYYMMDD\n";
        return 2;
    }
    QApplication app(argc, argv);
    const int at = first ? 3 : 1;
    UseFolder(std::string(argv[at]) + "/");
    const std::string tab = argv[at + 1];
    const std::string date = argv[at + 2];
    if (first)
        return FirstView(argv[2], tab, date);

    const int runs = std::atoi(argv[4]);
    hx::FrmHXToday window;
    if (!Prepare(window, tab, date))
        return 2;
    window.Load();
    window.show();
    hx::program().flgNoRebuild = false;
    app.processEvents();
    for (int run = 0; run < runs; ++run) {
        const double inWindow = Milliseconds([&] { window.ViewData(); });
        std::cout << inWindow << ' ' << HeadlessBuild(tab, date) << '\n';
    }
    return 0;
}
