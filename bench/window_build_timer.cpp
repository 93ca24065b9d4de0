// Times a view's build in the window against the same build headless.
//   window_build_timer FOLDER TAB YYYYMMDD RUNS
//     opens the main window on FOLDER/HX.mdb (offscreen works) on the tab and day, then runs RUNS
//     rounds, each a rebuild of the window's view and the same build without the window, and
//     prints "WINDOW_MS PAINT_MS HEADLESS_MS" a round: the window's build, the part of it spent
//     painting the window (its yields let the window paint), and the build headless. The two
//     alternate, so a load that moves between rounds reaches both.
//   window_build_timer --click FOLDER TAB YYYYMMDD RUNS
//     on a real window system (Xvfb): each round the window shows another tab, then a click on TAB
//     in the tab strip is timed until the new grid is painted and the window system has it, then
//     the same build headless, then the repaint of a bare Qt table window of the grid's size
//     showing the same rows' texts at the same column widths: "CLICK_MS HEADLESS_MS BARE_PAINT_MS".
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
#include "db/read_transaction.h"
#include "grid/grid_model.h"
#include "platform/log_service.h"
#include "ui/main/frm_hx_today.h"
#include "ui/window_application.h"
#include "views/day_lists.h"
#include "views/view_builder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// The application, keeping the time spent delivering the window system's paint requests: a
// top-level widget paints all its dirty children when its update request is delivered.
class PaintClockApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return QApplication::notify(receiver, event);
        QElapsedTimer clock;
        clock.start();
        const bool done = QApplication::notify(receiver, event);
        m_paintNs += clock.nsecsElapsed();
        return done;
    }
    double takePaintMs()
    {
        const double ms = m_paintNs / 1e6;
        m_paintNs = 0;
        return ms;
    }

private:
    qint64 m_paintNs = 0;
};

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
        const hx::db::ReadTransactionPause unlocked;
        QCoreApplication::processEvents();
        m_sinceYield.start();
    }
    void WorkStarted() override { m_sinceYield.start(); }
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

// A bare Qt table of the grid's size, in a window of its own, holding the shown texts of the
// grid's rows at its column widths: what painting the same rows costs Qt alone. Like the grid
// after its rebuild, it is painted whole, scroll bars and headers too.
class BareTable {
public:
    explicit BareTable(const hx::FrmHXToday& window, hx::GridModel& grid) : m_table(&m_window)
    {
        const QTableView* view = window.gridView();
        std::vector<int> columns;
        for (int column = 1; column <= grid.ColumnCount(); ++column)
            if (grid.IsColumnShown(column))
                columns.push_back(column);
        m_model.setRowCount(grid.RowCount());
        m_model.setColumnCount(static_cast<int>(columns.size()));
        for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
            m_model.setHorizontalHeaderItem(c, new QStandardItem(QString::fromStdString(grid.ReadCell(columns[c], 0))));
            for (int row = 1; row <= grid.RowCount(); ++row)
                m_model.setItem(row - 1, c, new QStandardItem(QString::fromStdString(grid.DisplayText(columns[c], row))));
        }
        m_table.setModel(&m_model);
        for (int c = 0; c < static_cast<int>(columns.size()); ++c)
            m_table.setColumnWidth(c, view->columnWidth(columns[c] - 1));
        m_table.resize(view->size());
        m_window.resize(view->size());
        m_window.show();
    }
    // Hides the table and shows it again, so that it is painted whole at the next pass.
    void repaintWhole()
    {
        m_table.hide();
        m_table.show();
    }

private:
    QWidget m_window;
    QStandardItemModel m_model;
    QTableView m_table;
};

// Runs the event loop until nothing is pending and the window system has all that was sent.
void Settle()
{
    QCoreApplication::processEvents();
    QGuiApplication::sync();
}

void Click(QTabBar* tabs, int index)
{
    const QPoint at = tabs->tabRect(index).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, tabs->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, tabs->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(tabs, &press);
    QCoreApplication::sendEvent(tabs, &release);
}

int TimeClicks(hx::FrmHXToday& window, const std::string& tab, const std::string& date, int runs)
{
    auto* tabs = window.findChild<QTabBar*>("tabData");
    int target = -1;
    for (int i = 0; tabs && i < tabs->count(); ++i)
        if (tabs->tabText(i).toStdString() == tab)
            target = i;
    if (target < 0) {
        std::cerr << "no tab " << tab << " in the tab strip\n";
        return 2;
    }
    const int other = target == 0 ? 1 : 0;
    Settle();
    BareTable bare(window, window.grid());
    Settle();
    for (int run = -1; run < runs; ++run) {
        Click(tabs, other);
        Settle();
        const double click = Milliseconds([&] {
            Click(tabs, target);
            Settle();
        });
        const double headless = HeadlessBuild(tab, date);
        bare.repaintWhole();
        const double paint = Milliseconds(Settle);
        if (run >= 0)
            std::cout << click << ' ' << headless << ' ' << paint << '\n';
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool first = argc == 6 && std::strcmp(argv[1], "--first") == 0;
    const bool click = argc == 6 && std::strcmp(argv[1], "--click") == 0;
    if (argc != 5 && !first && !click) {
        std::cerr << "usage: window_build_timer FOLDER TAB YYYYMMDD RUNS\n"
                     "       window_build_timer --click FOLDER TAB YYYYMMDD RUNS\n"
                     "       window_build_timer --first window|headless FOLDER TAB YYYYMMDD\n";
        return 2;
    }
    PaintClockApplication app(argc, argv);
    const int at = first ? 3 : click ? 2 : 1;
    UseFolder(std::string(argv[at]) + "/");
    const std::string tab = argv[at + 1];
    const std::string date = argv[at + 2];
    if (first)
        return FirstView(argv[2], tab, date);

    const int runs = std::atoi(argv[at + 3]);
    hx::FrmHXToday window;
    if (!Prepare(window, tab, date))
        return 2;
    window.Load();
    window.show();
    app.processEvents();
    if (click)
        return TimeClicks(window, tab, date, runs);
    for (int run = 0; run < runs; ++run) {
        app.takePaintMs();
        const double inWindow = Milliseconds([&] { window.ViewData(); });
        const double painting = app.takePaintMs();
        std::cout << inWindow << ' ' << painting << ' ' << HeadlessBuild(tab, date) << '\n';
    }
    return 0;
}
