// Times a view's build in the window against the same build headless.
//   window_build_timer FOLDER TAB YYYYMMDD RUNS
//     opens the main window on FOLDER/HX.mdb (offscreen works) on the tab and day, then runs RUNS
//     rounds, each a rebuild of the window's view and the same build without the window, and
//     prints "WINDOW_MS HEADLESS_MS" a round: the two alternate, so a load that moves between
//     rounds reaches both.
//   window_build_timer --first window|headless FOLDER TAB YYYYMMDD
//     the first build of a fresh process, as the picture mode (--screenshot) makes it: "window"
//     prints the milliseconds of the window's Load and of the build inside it (from the build's
//     first pass of the event loop to its end, on an application that behaves as the picture
//     mode's: no message box, the event loop at most once every few milliseconds, no raising of
//     the window), "headless" those of the same first build without a window, after the
//     database has been opened and its days listed as the window's Load does before its build.
#include "app/program_state.h"
#include "app/view_context.h"
#include "db/access.h"
#include "grid/grid_model.h"
#include "platform/log_service.h"
#include "ui/main/frm_hx_today.h"
#include "ui/main/window_application.h"
#include "views/day_lists.h"
#include "views/view_builder.h"

#include <QApplication>
#include <QElapsedTimer>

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
    const hx::Day day = *hx::Day::FromDigits(date);
    return Milliseconds([&] { hx::BuildView(day, tab, {}, grid, hx::ProgramViewContext()); });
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

// The picture mode's application, which also notes when the window's first build passes the event
// loop for the first time and when it ends (the window brings itself forward at the end of a build).
class PictureModeTimer final : public hx::IApplication {
public:
    void watch(const hx::FrmHXToday* window)
    {
        m_window = window;
        m_clock.start();
    }
    void MessageBox(const std::string& text, const std::string& title, hx::MessageIcon) override
    {
        std::cerr << title << ": " << text << '\n';
    }
    void EndProgram(int exitCode) override { std::exit(exitCode); }
    void Yield() override
    {
        if (m_window && m_window->buildsRun() == 1 && m_start < 0)
            m_start = m_clock.nsecsElapsed() / 1e6;
        if (m_sinceYield.isValid() && m_sinceYield.elapsed() < hx::WindowApplication::kYieldIntervalMs)
            return;
        QCoreApplication::processEvents();
        m_sinceYield.start();
    }
    void ForceForeground() override
    {
        if (m_start >= 0 && m_end < 0)
            m_end = m_clock.nsecsElapsed() / 1e6;
    }
    double build() const { return m_end - m_start; }

private:
    const hx::FrmHXToday* m_window = nullptr;
    QElapsedTimer m_clock;
    QElapsedTimer m_sinceYield;
    double m_start = -1;
    double m_end = -1;
};

int FirstView(const std::string& mode, const std::string& tab, const std::string& date)
{
    if (mode == "headless") {
        bool opened = false;
        const auto db = hx::db::DBOpn(hx::program().strMdbPath, opened);
        if (!opened || hx::MeetingDays(db.get()).error) {
            std::cerr << "the database cannot be read\n";
            return 1;
        }
        std::cout << HeadlessBuild(tab, date) << '\n';
        return 0;
    }
    PictureModeTimer timer;
    hx::FrmHXToday window(&timer);
    if (!Prepare(window, tab, date))
        return 2;
    timer.watch(&window);
    const double load = Milliseconds([&] { window.Load(); });
    std::cout << load << ' ' << timer.build() << '\n';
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
    app.processEvents();
    for (int run = 0; run < runs; ++run) {
        const double inWindow = Milliseconds([&] { window.ViewData(); });
        std::cout << inWindow << ' ' << HeadlessBuild(tab, date) << '\n';
    }
    return 0;
}
